/*
 * Registers the box collider, describes its two fields for reflection and copies them unscaled
 * into the shape description.
 */
#include "engine/physics/BoxCollider.h"

namespace fw {

FW_REGISTER_COMPONENT(BoxCollider)

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
  t.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

}  // namespace fw
