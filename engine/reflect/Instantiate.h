// Instantiate: a deep copy of an object's hierarchy with every component's described field values.
// References that pointed inside the copied hierarchy point to the copies; others are kept. A copy
// of a live object copies its current field values (a boss that splits). The copy is created active
// (if the original was) in the active scene and runs its hooks at once.
#pragma once

#include "engine/core/Math.h"

namespace fw {

class GameObject;
class Transform;
class Scene;

GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* originalComponent, Transform* parent = nullptr);

// Copies into a given scene without running hooks (loader and template use).
GameObject* CloneInto(Scene& scene, const GameObject* original, Transform* parent);
// Runs OnCreate/OnEnable for a fresh hierarchy that is active in a live scene.
void ActivateNew(GameObject* root);

}  // namespace fw

#include "engine/core/GameObject.h"

namespace fw {
template <class T>
T* Instantiate(const T* originalComponent, Transform* parent) {
  GameObject* copy = Instantiate(originalComponent->gameObject(), parent);
  return copy ? copy->template GetComponent<T>() : nullptr;
}
}  // namespace fw
