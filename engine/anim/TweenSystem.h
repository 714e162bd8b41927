// The engine service that runs every tween once per frame in the after-update step: first the UI
// tween components (Tweener and its subclasses, in the order they were enabled), then the tween
// library's tweens and sequences (Tween.h). It runs after the animators, so a tween started by an
// animation event starts in the same frame, and before the audio.
#pragma once

#include <vector>

#include "engine/anim/TweenPool.h"
#include "engine/core/Engine.h"

namespace fw {

class Tweener;

class TweenSystem : public EngineSystem {
 public:
  // The running engine's system, added on first use; nullptr when no engine exists.
  static TweenSystem* Of();
  // Without adding it.
  static TweenSystem* Existing();

  void OnAfterUpdate() override;
  int Order() const override { return 200; }

  tween::TweenPool& pool() { return pool_; }
  std::size_t tweenerCount() const;

 private:
  friend class Tweener;
  void Register(Tweener* t);
  void Unregister(Tweener* t);

  tween::TweenPool pool_;
  std::vector<Tweener*> tweeners_;  // null once unregistered during a walk; compacted after it
  bool walking_ = false;
  bool dirty_ = false;
};

}  // namespace fw
