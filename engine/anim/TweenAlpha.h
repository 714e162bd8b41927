// Tweens the alpha of the first component on this object that implements IAlphaTarget (a UI
// widget or panel, see IAlphaTarget.h) from `from` to `to`. Without such a component the tween
// runs but changes nothing, and says so once. See Tweener.h for playing and timing.
#pragma once

#include "engine/anim/IAlphaTarget.h"
#include "engine/anim/Tweener.h"

namespace fw {

class TweenAlpha : public Tweener {
 public:
  FW_COMPONENT_BASE(TweenAlpha, Tweener)
  float from = 1;
  float to = 1;

  // The alpha of the target (1 without one).
  float value() const;
  void SetValue(float alpha);
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }

  static void Describe(TypeBuilder<TweenAlpha>& t);

 protected:
  void OnSample(float f, bool isFinished) override;

 private:
  IAlphaTarget* Target() const;
  mutable Ref<Component> targetComponent_;  // cached lookup; re-done when it is destroyed
  mutable IAlphaTarget* target_ = nullptr;
  mutable bool warned_ = false;
};

}  // namespace fw
