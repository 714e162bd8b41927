/*
 * Keeps the list of registered animators and advances each once per frame. An animation event may
 * enable or disable animators in the middle of the walk, so the list never shrinks then:
 * Unregister only nulls the slot, and OnAfterUpdate removes the nulls once the walk is over.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/gfx/GfxSystem.h"

namespace fw {

void AnimatorSystem::Register(Animator* animator) {
  if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end()) animators_.push_back(animator);
}

void AnimatorSystem::Unregister(Animator* animator) {
  auto it = std::find(animators_.begin(), animators_.end(), animator);
  if (it == animators_.end()) return;
  if (walking_) {
    *it = nullptr;
    dirty_ = true;
  } else {
    animators_.erase(it);
  }
}

std::size_t AnimatorSystem::animatorCount() const {
  return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::OnAfterUpdate() {
  const double dt = Engine::Get().time().deltaTime;
  const GfxSystem* gfx = GfxSystem::Of();
  const bool anythingDrawn = gfx && gfx->drewLastFrame();
  walking_ = true;
  // Animators enabled by an event during the walk wait for the next frame: stop at the old end.
  const std::size_t end = animators_.size();
  for (std::size_t i = 0; i < end; ++i) {
    Animator* a = animators_[i];
    if (!a) continue;
    a->Advance(dt, anythingDrawn);
    // Advance may have unregistered this animator or even led to its destruction, so the slot is
    // compared before a is dereferenced again.
    if (animators_[i] == a && a->bound_ && a->bound_->ikPass && a->isActiveAndEnabled()) a->RunIKPass();
  }
  walking_ = false;
  if (dirty_) {
    std::erase(animators_, nullptr);
    dirty_ = false;
  }
}

}  // namespace fw
