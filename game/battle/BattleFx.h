// Null-safe one-liners the battle uses on animators, bodies, particles, trails, tweens and world
// texts of its mobs and scene: every such reference is optional in the templates, and a missing one
// is skipped ("a mob without an animator keeps its state unchanged").
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace fw {
class Animator;
class WorldText;
class TweenScale;
class ParticleSystem;
class TrailRenderer;
class Camera;
class Transform;
class Collider;
class TweenRotation;
class TweenTransform;
}  // namespace fw

namespace fw::game::fx {

// Whether a handle names a live object; usable where T is only declared.
template <class T>
bool IsLive(const Ref<T>& ref) {
  return ObjectRegistry::Resolve(ref.GetHandle()) != nullptr;
}

void SetTrigger(const Ref<Animator>& animator, const std::string& trigger);
// The trigger on the first animator of an object or its children.
void SetTriggerOn(GameObject* object, const std::string& trigger);
void SetAnimatorSpeed(const Ref<Animator>& animator, float speed);
bool AnimatorEnabled(const Ref<Animator>& animator);
void SetAnimatorEnabled(const Ref<Animator>& animator, bool enabled);

bool HasBody(const GameObject* object);
// Adds a physics body (kinematic or not) to an object that has none.
void AddBody(GameObject* object, bool kinematic);
void AddExplosionForce(GameObject* object, float force, const Vec3& position, float radius);

// The transform of a component known here only by its declaration.
Transform* TransformOf(const Ref<WorldText>& text);
Transform* TransformOf(const Ref<Camera>& camera);

void SetText(const Ref<WorldText>& text, const std::string& value);
std::string GetText(const Ref<WorldText>& text);

void PlayFromStart(const Ref<TweenScale>& tween);

GameObject* ObjectOf(Collider& collider);
GameObject* ObjectOf(const Ref<ParticleSystem>& particles);
GameObject* ObjectOf(const Ref<TrailRenderer>& trail);
Transform* TransformOf(const Ref<TweenRotation>& tween);

// The camera rig's tweens.
Ref<TweenRotation> RotationTweenOn(GameObject* object);
// Plays a rotation tween from its start between two local Euler angle sets: once by the shortest
// quaternion turn, or looping by Euler angles.
void PlayRotation(const Ref<TweenRotation>& tween, const Vec3& from, const Vec3& to, float duration, bool quaternionOnce);
// Plays a transform tween from its object's current pose to the pose of `to`.
void GlideTo(const Ref<TweenTransform>& tween, Transform* to);

// The primary touch (the left mouse button on a desktop).
struct TouchState {
  bool began = false;
  bool held = false;
  bool ended = false;
  Vec2 position{0, 0};  // screen pixels, origin bottom-left
  bool overUi = false;  // it began over a UI control, which takes it instead of the scene
};
TouchState PrimaryTouch();
Vec2 ScreenSize();

// A ray from the camera through a screen point (stored in `ray`), cast at unlimited length on the
// default layers (layer 2 is never hit). False when nothing is hit or there is no camera.
bool RaycastFromCamera(const Ref<Camera>& camera, const Vec2& screen, Ray* ray, RaycastHit* hit);
// A screen point (pixels, z distance in front of the camera) to a world point; `screen` itself
// without a camera.
Vec3 ScreenToWorld(const Ref<Camera>& camera, const Vec3& screen);
// Whether an object sits below a UI root (drawn in UI space rather than in the world).
bool InUi(const GameObject* object);
// Viewport point (x, y in 0..1, z distance) to a world point: through the camera when there is one,
// else onto the UI space of the UI root above `uiObject` (the UI kit draws without a camera).
Vec3 ViewportToWorld(const Ref<Camera>& camera, const Vec3& viewport, const Transform* uiObject);

void PlayParticles(const Ref<ParticleSystem>& particles);
void SetParticlesLooping(const Ref<ParticleSystem>& particles, bool loop);
void ClearTrail(const Ref<TrailRenderer>& trail);

}  // namespace fw::game::fx
