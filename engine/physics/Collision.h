// The report of a collision start, given to OnCollisionEnter of the components on both objects.
// Each side sees the other: `collider` and `rigidbody` are the other party's.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace fw {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // points from the other collider towards this one
  float separation = 0;
};

struct Collision {
  Ref<Collider> collider;        // the other collider
  Ref<Rigidbody> rigidbody;      // the other collider's body, if it has one
  Ref<Collider> thisCollider;    // the collider of the receiving side
  Vec3 relativeVelocity{0.0f};   // other's velocity minus this side's, at the time of contact
  std::vector<ContactPoint> contacts;

  GameObject* gameObject() const;
};

}  // namespace fw
