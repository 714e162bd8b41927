// A sphere collider around `center`; the radius scales with the largest axis of the object's scale.
#pragma once

#include "engine/physics/Collider.h"

namespace fw {

class SphereCollider : public Collider {
 public:
  FW_COMPONENT_BASE(SphereCollider, Collider)
  static void Describe(TypeBuilder<SphereCollider>& t);

  Vec3 center{0.0f};
  float radius = 0.5f;

  ColliderShape shape() const override;
};

}  // namespace fw
