// A box collider: `size` full extents around `center`, in the object's local space (scaled with it).
#pragma once

#include "engine/physics/Collider.h"

namespace fw {

class BoxCollider : public Collider {
 public:
  FW_COMPONENT_BASE(BoxCollider, Collider)
  static void Describe(TypeBuilder<BoxCollider>& t);

  Vec3 center{0.0f};
  Vec3 size{1.0f};

  ColliderShape shape() const override;
};

}  // namespace fw
