// Base of the collider components. A collider is in the physics world while it is enabled and its
// object is active in a live scene; from then on it follows its object's transform (moves,
// rotations, scale, parents) by itself: the world copies every transform into Bullet before each
// physics step and before the first query of each frame phase (see PhysicsWorld).
//
// A collider belongs to the nearest Rigidbody on its object or a parent (decided when the collider
// or the body enters the world); otherwise it is a static collider that the game moves by hand.
// Trigger colliders report overlaps through OnTriggerEnter/OnTriggerExit and push nothing.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class CollisionMesh;
class Rigidbody;
struct ColliderEntry;

struct Aabb {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

// The geometry a collider asks the world for, in its object's local space before scaling.
struct ColliderShape {
  enum class Kind { None, Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::None;
  Vec3 center{0.0f};
  Vec3 size{0.0f};           // box: full extents
  float radius = 0;          // sphere, capsule
  float height = 0;          // capsule: total height, caps included
  int direction = 1;         // capsule axis: 0 X, 1 Y, 2 Z
  std::shared_ptr<const CollisionMesh> mesh;
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
 public:
  FW_COMPONENT(Collider)
  static void Describe(TypeBuilder<Collider>& t);
  ~Collider() override;

  bool isTrigger = false;

  // The body this collider moves with, or nullptr.
  Rigidbody* attachedRigidbody() const;
  bool inWorld() const { return entry_ != nullptr; }
  // World-space box around the collider as last synchronised (zero size outside the world).
  Aabb bounds() const;
  // The point of this collider nearest to `position` (the position itself when inside). Exact for
  // boxes, spheres and capsules; mesh colliders use their bounds.
  Vec3 ClosestPoint(const Vec3& position) const;
  // This collider alone, ignoring layers and triggers settings.
  bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance) const;

  virtual ColliderShape shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  ColliderEntry* entry_ = nullptr;
};

}  // namespace fw
