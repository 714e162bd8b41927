#include "game/battle/BattleFx.h"

#include "engine/anim/Animator.h"
#include "engine/anim/TweenPosition.h"
#include "engine/anim/TweenRotation.h"
#include "engine/anim/TweenScale.h"
#include "engine/anim/TweenTransform.h"
#include "engine/core/Transform.h"

// Physics, camera, input and gfx calls are filled in as those services land; until then they are
// no-ops and queries report nothing.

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
bool AnimatorEnabled(const Ref<Animator>& animator) {
  const Animator* a = animator;
  return a && a->enabled();
}
void SetAnimatorEnabled(const Ref<Animator>& animator, bool enabled) {
  if (Animator* a = animator) a->SetEnabled(enabled);
}
bool HasBody(const GameObject*) { return false; }
void AddBody(GameObject*, bool) {}
void AddExplosionForce(GameObject*, float, const Vec3&, float) {}
Transform* TransformOf(const Ref<WorldText>&) { return nullptr; }
Transform* TransformOf(const Ref<Camera>&) { return nullptr; }
Transform* TransformOf(const Ref<TweenRotation>& tween) {
  const TweenRotation* t = tween;
  return t ? t->transform() : nullptr;
}
void SetText(const Ref<WorldText>&, const std::string&) {}
std::string GetText(const Ref<WorldText>&) { return {}; }
void PlayFromStart(const Ref<TweenScale>& tween) {
  if (TweenScale* t = tween) {
    t->ResetToBeginning();
    t->PlayForward();
  }
}
void SetEnabled(const Ref<TweenPosition>& tween, bool enabled) {
  if (TweenPosition* t = tween) t->SetEnabled(enabled);
}
bool IsEnabled(const Ref<TweenPosition>& tween) {
  const TweenPosition* t = tween;
  return t && t->enabled();
}
GameObject* ObjectOf(Collider&) { return nullptr; }
GameObject* ObjectOf(const Ref<ParticleSystem>&) { return nullptr; }
Ref<TweenRotation> RotationTweenOn(GameObject* object) {
  return object ? object->GetComponent<TweenRotation>() : nullptr;
}
void PlayRotation(const Ref<TweenRotation>& tween, const Vec3& from, const Vec3& to, float duration, bool quaternionOnce) {
  TweenRotation* t = tween;
  if (!t) return;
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
  if (!t || !to) return;
  // No `from`: the glide starts from wherever the camera is when it begins.
  t->from = nullptr;
  t->to = to;
  t->ResetToBeginning();
  t->PlayForward();
}
TouchState PrimaryTouch() { return {}; }
Vec2 ScreenSize() { return {1080, 1920}; }
bool RaycastFromCamera(const Ref<Camera>&, const Vec2&, RayHit*, Vec3*, Vec3*) { return false; }
Vec3 ViewportToWorld(const Ref<Camera>&, const Vec3& viewport) { return viewport; }
void PlayParticles(const Ref<ParticleSystem>&) {}
void SetParticlesLooping(const Ref<ParticleSystem>&, bool) {}
void ClearTrail(const Ref<TrailRenderer>&) {}

}  // namespace fw::game::fx
