/*
 * Turns the object's local rotation between two stored sets of angles, converting them to a
 * quaternion on each sample.
 */
#include "engine/anim/TweenRotation.h"

#include "engine/core/Transform.h"

namespace fw {

FW_REGISTER_COMPONENT(TweenRotation)

void TweenRotation::Describe(TypeBuilder<TweenRotation>& t) {
  t.Field("from", &TweenRotation::from)
      .Field("to", &TweenRotation::to)
      .Field("quaternionLerp", &TweenRotation::quaternionLerp);
}

Quat TweenRotation::value() const { return transform()->localRotation; }
void TweenRotation::SetValue(const Quat& q) { transform()->localRotation = q; }
void TweenRotation::SetStartToCurrentValue() { from = transform()->localEulerAngles(); }
void TweenRotation::SetEndToCurrentValue() { to = transform()->localEulerAngles(); }

// From y 350 to y 10, f 0.5 gives 180 when the angles are blended, but 0 with Slerp, which crosses
// the 20 degree gap.
void TweenRotation::OnSample(float f, bool) {
  if (quaternionLerp) SetValue(math::Slerp(math::Euler(from), math::Euler(to), f));
  else SetValue(math::Euler(from + (to - from) * f));
}

}  // namespace fw
