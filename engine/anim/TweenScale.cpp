/*
 * Writes the eased blend of two scales straight to the transform and reads it back from there, so
 * no second copy can go stale.
 */
#include "engine/anim/TweenScale.h"

#include "engine/core/Transform.h"

namespace fw {

FW_REGISTER_COMPONENT(TweenScale)

void TweenScale::Describe(TypeBuilder<TweenScale>& t) {
  t.Field("from", &TweenScale::from).Field("to", &TweenScale::to);
}

Vec3 TweenScale::value() const { return transform()->localScale; }
void TweenScale::SetValue(const Vec3& v) { transform()->localScale = v; }
// Not clamped: from 1 to 2 with an overshooting f of 1.1 gives 2.1.
void TweenScale::OnSample(float f, bool) { SetValue(from + (to - from) * f); }

}  // namespace fw
