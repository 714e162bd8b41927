/*
 * Moves the object along a straight line between two points, reading and writing through the same
 * world or local choice.
 */
#include "engine/anim/TweenPosition.h"

#include "engine/core/Transform.h"

namespace fw {

FW_REGISTER_COMPONENT(TweenPosition)

void TweenPosition::Describe(TypeBuilder<TweenPosition>& t) {
  t.Field("from", &TweenPosition::from).Field("to", &TweenPosition::to).Field("worldSpace", &TweenPosition::worldSpace);
}

Vec3 TweenPosition::value() const { return worldSpace ? transform()->position() : transform()->localPosition; }

void TweenPosition::SetValue(const Vec3& v) {
  if (worldSpace) transform()->SetPosition(v);
  else transform()->localPosition = v;
}

// f is not clamped here, so 1.1 lands a tenth past `to`.
void TweenPosition::OnSample(float f, bool) { SetValue(from + (to - from) * f); }

}  // namespace fw
