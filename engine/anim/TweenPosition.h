// Tweens the object's position from `from` to `to`: local position, or world position with
// worldSpace. See Tweener.h for playing and timing.
#pragma once

#include "engine/anim/Tweener.h"
#include "engine/core/Math.h"

namespace fw {

class TweenPosition : public Tweener {
 public:
  FW_COMPONENT_BASE(TweenPosition, Tweener)
  Vec3 from{0, 0, 0};
  Vec3 to{0, 0, 0};
  bool worldSpace = false;

  Vec3 value() const;
  void SetValue(const Vec3& v);
  // Copy the object's current value into `from` or `to`.
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }

  static void Describe(TypeBuilder<TweenPosition>& t);

 protected:
  void OnSample(float f, bool isFinished) override;
};

}  // namespace fw
