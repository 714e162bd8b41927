/*
 * Keeps the list of enabled tweeners and ticks them in the order they registered, then updates the
 * pool with the same two frame times. Tweeners enter and leave the list through their enable and
 * disable hooks, which a tick can trigger, so the list has to survive changes in the middle of the
 * walk.
 */
#include "engine/anim/TweenSystem.h"

#include <algorithm>

#include "engine/anim/Tweener.h"

namespace fw {

TweenSystem* TweenSystem::Of() {
  Engine* e = Engine::TryGet();
  return e ? &e->GetOrAddSystem<TweenSystem>() : nullptr;
}

TweenSystem* TweenSystem::Existing() {
  Engine* e = Engine::TryGet();
  return e ? e->GetSystem<TweenSystem>() : nullptr;
}

void TweenSystem::Register(Tweener* t) {
  if (std::find(tweeners_.begin(), tweeners_.end(), t) == tweeners_.end()) tweeners_.push_back(t);
}

void TweenSystem::Unregister(Tweener* t) {
  auto it = std::find(tweeners_.begin(), tweeners_.end(), t);
  if (it == tweeners_.end()) return;
  // A Once tween disables itself inside its own Tick and lands here. Erasing now would shift the
  // later entries down and the walk would skip one.
  if (walking_) {
    *it = nullptr;
    dirty_ = true;
  } else {
    tweeners_.erase(it);
  }
}

std::size_t TweenSystem::tweenerCount() const {
  return static_cast<std::size_t>(std::count_if(tweeners_.begin(), tweeners_.end(), [](Tweener* t) { return t; }));
}

void TweenSystem::OnAfterUpdate() {
  const TimeState& time = Engine::Get().time();
  walking_ = true;
  // Tweens enabled by an onFinished handler during the walk start next frame: stop at the old end.
  const std::size_t end = tweeners_.size();
  // By index, because a tweener registered during a tick may reallocate the vector and invalidate
  // iterators.
  for (std::size_t i = 0; i < end; ++i)
    if (Tweener* t = tweeners_[i]) t->Tick(time.deltaTime, time.unscaledDeltaTime);
  walking_ = false;
  if (dirty_) {
    std::erase(tweeners_, nullptr);
    dirty_ = false;
  }
  pool_.Update(time.deltaTime, time.unscaledDeltaTime);
}

}  // namespace fw
