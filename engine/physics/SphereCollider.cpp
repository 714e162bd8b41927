/*
 * Registers the sphere's two fields for reflection and copies them, unscaled, into a new shape
 * description on each shape() call.
 */
#include "engine/physics/SphereCollider.h"

namespace fw {

FW_REGISTER_COMPONENT(SphereCollider)

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  t.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

}  // namespace fw
