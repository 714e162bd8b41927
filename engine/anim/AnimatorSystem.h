// The engine service that advances every enabled Animator once per frame, in the after-update
// step and in game time, and runs each one's inverse-kinematics pass right after its update. It
// tells each whether the last frame drew anything, so a culled animator knows its figure unseen
// without asking every renderer (headless).
// Animators register themselves when enabled; the list is walked in registration order.
#pragma once

#include <vector>

#include "engine/core/Engine.h"

namespace fw {

class Animator;

class AnimatorSystem : public EngineSystem {
 public:
  void OnAfterUpdate() override;
  // Before the tweens (an animation event may start one) and the audio (it may play a sound).
  int Order() const override { return 100; }

  std::size_t animatorCount() const;

 private:
  friend class Animator;
  void Register(Animator* animator);
  void Unregister(Animator* animator);

  std::vector<Animator*> animators_;  // null once unregistered during a walk; compacted after it
  bool walking_ = false;
  bool dirty_ = false;
};

}  // namespace fw
