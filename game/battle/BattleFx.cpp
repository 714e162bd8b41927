/*
 * Forwards the battle's small requests to engine components, with no state of its own. Functions
 * given a handle first turn it into a raw pointer, which is null when the component is gone, then
 * either act on it or return a neutral value such as null, false or an empty string. Callers
 * therefore need no checks, but they also get no sign that a command was dropped. Input, screen
 * size and raycasts are read from the engine's static services at the moment of the call.
 */
#include "game/battle/BattleFx.h"

#include "engine/anim/Animator.h"
#include "engine/anim/TweenRotation.h"
#include "engine/anim/TweenScale.h"
#include "engine/anim/TweenTransform.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Transform.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/gfx/TrailRenderer.h"
#include "engine/gfx/WorldText.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"


namespace fw::game::fx {

void SetTrigger(const Ref<Animator>& animator, const std::string& trigger) {
  if (Animator* a = animator) a->SetTrigger(trigger);
}
void SetTriggerOn(GameObject* object, const std::string& trigger) {
  if (Animator* a = object ? object->GetComponentInChildren<Animator>(true) : nullptr) a->SetTrigger(trigger);
}
void SetAnimatorSpeed(const Ref<Animator>& animator, float speed) {
  if (Animator* a = animator) a->speed = speed;
}
// False covers both a disabled animator and a missing one.
bool AnimatorEnabled(const Ref<Animator>& animator) {
  const Animator* a = animator;
  return a && a->enabled();
}
void SetAnimatorEnabled(const Ref<Animator>& animator, bool enabled) {
  if (Animator* a = animator) a->SetEnabled(enabled);
}
bool HasBody(const GameObject* object) { return object && object->GetComponent<Rigidbody>(); }
void AddBody(GameObject* object, bool kinematic) {
  // An object that already has a body keeps it unchanged, including its kinematic flag: asking for
  // a non-kinematic body here does not release a kinematic one.
  if (!object || object->GetComponent<Rigidbody>()) return;
  auto* body = object->AddComponent<Rigidbody>();
  body->isKinematic = kinematic;
  // Thrown mobs and falling armour read smoothly whatever the frame rate.
  body->interpolate = true;
}
void AddExplosionForce(GameObject* object, float force, const Vec3& position, float radius) {
  if (auto* body = object ? object->GetComponent<Rigidbody>() : nullptr) body->AddExplosionForce(force, position, radius);
}
Transform* TransformOf(const Ref<WorldText>& text) {
  const WorldText* t = text;
  return t ? t->transform() : nullptr;
}
Transform* TransformOf(const Ref<Camera>& camera) {
  const Camera* c = camera;
  return c ? c->transform() : nullptr;
}
Transform* TransformOf(const Ref<TweenRotation>& tween) {
  const TweenRotation* t = tween;
  return t ? t->transform() : nullptr;
}
void SetText(const Ref<WorldText>& text, const std::string& value) {
  if (WorldText* t = text) t->SetText(value);
}
// An empty result can mean an empty text or no text component at all.
std::string GetText(const Ref<WorldText>& text) {
  const WorldText* t = text;
  return t ? t->text : std::string();
}
void PlayFromStart(const Ref<TweenScale>& tween) {
  if (TweenScale* t = tween) {
    // Rewinding first makes a repeated call replay the whole scale effect, even when the previous
    // run is midway or finished.
    t->ResetToBeginning();
    t->PlayForward();
  }
}
GameObject* ObjectOf(Collider& collider) { return collider.gameObject(); }
GameObject* ObjectOf(const Ref<ParticleSystem>& particles) {
  const ParticleSystem* p = particles;
  return p ? p->gameObject() : nullptr;
}
Ref<TweenRotation> RotationTweenOn(GameObject* object) {
  return object ? object->GetComponent<TweenRotation>() : nullptr;
}
void PlayRotation(const Ref<TweenRotation>& tween, const Vec3& from, const Vec3& to, float duration, bool quaternionOnce) {
  TweenRotation* t = tween;
  if (!t) return;
  // One flag picks both the interpolation and the repeat style. The looping case needs Euler
  // angles: from (0, 0, 0) to (0, 360, 0) is a full turn by angles, while as quaternions both ends
  // are the same orientation and nothing would move.
  t->quaternionLerp = quaternionOnce;
  t->style = quaternionOnce ? Tweener::Style::Once : Tweener::Style::Loop;
  t->duration = duration;
  t->from = from;
  t->to = to;
  t->ResetToBeginning();
  t->PlayForward();
}
void GlideTo(const Ref<TweenTransform>& tween, Transform* to) {
  TweenTransform* t = tween;
  // Without a target this returns before touching the tween, so a glide already running carries
  // on.
  if (!t || !to) return;
  // No `from`: the glide starts from wherever the camera is when it begins.
  t->from = nullptr;
  t->to = to;
  t->ResetToBeginning();
  t->PlayForward();
}
TouchState PrimaryTouch() {
  TouchState t;
  t.began = Input::GetMouseButtonDown(0);
  t.held = Input::GetMouseButton(0);
  t.ended = Input::GetMouseButtonUp(0);
  t.position = Vec2(Input::mousePosition());
  // The UI is asked only on frames where the button goes down, is held or comes up; a pointer
  // merely resting over a control leaves this false.
  t.overUi = (t.began || t.held || t.ended) && Input::IsPointerOverUI(-1);
  return t;
}
Vec2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }
bool RaycastFromCamera(const Ref<Camera>& camera, const Vec2& screen, Ray* ray, RaycastHit* hit) {
  const Camera* c = camera;
  if (!c) return false;
  *ray = c->ScreenPointToRay(screen);
  // The ray is already written here, so a caller can use it after a miss; without a camera neither
  // output is touched. The hit is read only after the cast succeeds, and one with no object behind
  // it counts as a miss.
  return Physics::Raycast(*ray, hit) && hit->gameObject() != nullptr;
}
Vec3 ScreenToWorld(const Ref<Camera>& camera, const Vec3& screen) {
  const Camera* c = camera;
  return c ? c->ScreenToWorldPoint(screen) : screen;
}
bool InUi(const GameObject* object) { return object && UiRoot::Of(object->transform()); }
Vec3 ViewportToWorld(const Ref<Camera>& camera, const Vec3& viewport, const Transform* uiObject) {
  // The camera wins even when the object sits under a UI root. The UI path drops the z distance,
  // and with neither available the viewport point comes back unconverted, so (0.5, 0.5, 3) stays
  // (0.5, 0.5, 3).
  if (const Camera* c = camera) return c->ViewportToWorldPoint(viewport);
  if (const UiRoot* root = UiRoot::Of(uiObject)) return root->UiToWorld(UiSystem::Get().ViewportToUi(Vec2(viewport)));
  return viewport;
}
GameObject* ObjectOf(const Ref<TrailRenderer>& trail) {
  const TrailRenderer* t = trail;
  return t ? t->gameObject() : nullptr;
}
void PlayParticles(const Ref<ParticleSystem>& particles) {
  if (ParticleSystem* p = particles) p->Play();
}
// Changes only the loop flag; starting the effect is left to PlayParticles.
void SetParticlesLooping(const Ref<ParticleSystem>& particles, bool loop) {
  if (ParticleSystem* p = particles) p->loop = loop;
}
void ClearTrail(const Ref<TrailRenderer>& trail) {
  if (TrailRenderer* t = trail) t->Clear();
}

}  // namespace fw::game::fx
