// Privileged operations for the loader and Instantiate, which build hierarchies before any hook may
// run. Not for game code.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace fw {

struct CoreAccess {
  // Adds a component without running any hook.
  static Component* Attach(GameObject* go, const ComponentType& type) { return go->AttachComponent(type.create(), type); }
  static void SetEnabledSilently(Component* c, bool enabled) { c->enabled_ = enabled; }
  static void SetActiveFlag(GameObject* go, bool active) { go->activeSelf_ = active; }
  // Links a child under a parent without activation hooks (both in the same scene).
  static void Link(Transform* child, Transform* parent) {
    child->parent_ = parent;
    if (parent) parent->children_.push_back(child);
  }
  static void Unlink(GameObject* go) {
    go->transform()->children_.clear();
    go->transform()->parent_ = nullptr;
  }
  static GameObject* Adopt(Scene& scene, std::unique_ptr<GameObject> go) { return scene.Adopt(std::move(go)); }
  static void Release(Scene& scene, GameObject* go) { scene.Release(go).reset(); }
};

}  // namespace fw
