/*
 * Blends an object's pose towards another transform, re-reading both ends at each sample. The
 * blend runs from a fixed or followed start, not from the object's present pose, so samples do not
 * compound.
 */
#include "engine/anim/TweenTransform.h"

#include "engine/core/Transform.h"

namespace fw {

FW_REGISTER_COMPONENT(TweenTransform)

void TweenTransform::Describe(TypeBuilder<TweenTransform>& t) {
  t.Field("from", &TweenTransform::from).Field("to", &TweenTransform::to);
}

// Captured even when `from` is set, so a play whose `from` no longer resolves falls back to this
// pose.
void TweenTransform::OnBegin() {
  Transform* self = transform();
  startPosition_ = self->position();
  startRotation_ = self->rotation();
  startScale_ = self->localScale;
}

void TweenTransform::OnSample(float f, bool) {
  Transform* end = to.Get();
  if (!end) return;
  Transform* self = transform();
  Transform* start = from.Get();
  const Vec3 p0 = start ? start->position() : startPosition_;
  const Quat r0 = start ? start->rotation() : startRotation_;
  const Vec3 s0 = start ? start->localScale : startScale_;
  self->SetPositionAndRotation(p0 + (end->position() - p0) * f, math::Slerp(r0, end->rotation(), f));
  self->localScale = s0 + (end->localScale - s0) * f;
}

}  // namespace fw
