// A capsule collider: `height` is the total length including both round caps, along the local axis
// `direction` (0 X, 1 Y, 2 Z). The axis length scales with that axis of the object's scale, the
// radius with the larger of the other two.
#pragma once

#include "engine/physics/Collider.h"

namespace fw {

class CapsuleCollider : public Collider {
 public:
  FW_COMPONENT_BASE(CapsuleCollider, Collider)
  static void Describe(TypeBuilder<CapsuleCollider>& t);

  Vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  ColliderShape shape() const override;
};

}  // namespace fw
