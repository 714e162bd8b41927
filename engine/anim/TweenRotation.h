// Tweens the object's local rotation between two sets of Euler angles (degrees). By default each
// angle is interpolated on its own, so from y 0 to y 359 turns almost a full circle and the path
// follows the numbers; with quaternionLerp the rotation takes the shortest turn between the two
// orientations (0 to 270 turns 90 degrees the other way). See Tweener.h for playing and timing.
#pragma once

#include "engine/anim/Tweener.h"
#include "engine/core/Math.h"

namespace fw {

class TweenRotation : public Tweener {
 public:
  FW_COMPONENT_BASE(TweenRotation, Tweener)
  Vec3 from{0, 0, 0};
  Vec3 to{0, 0, 0};
  bool quaternionLerp = false;

  Quat value() const;
  void SetValue(const Quat& q);
  // Angles in 0..360 as the transform reports them.
  void SetStartToCurrentValue();
  void SetEndToCurrentValue();

  static void Describe(TypeBuilder<TweenRotation>& t);

 protected:
  void OnSample(float f, bool isFinished) override;
};

}  // namespace fw
