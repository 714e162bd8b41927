/*
 * Registers the capsule collider, describes its four fields for reflection and copies them into
 * the shape description as they are, with no scaling or range check at this stage.
 */
#include "engine/physics/CapsuleCollider.h"

namespace fw {

FW_REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

}  // namespace fw
