// What a ray query reports about one hit. The collider is held by handle, so a hit kept in a field
// across frames reads an empty collider once that collider is destroyed.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace fw {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
  Ref<Collider> collider;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};   // unit length, facing the ray's origin
  float distance = 0;  // from the ray's origin along its direction
  // Mesh colliders only (otherwise zero and -1): the hit triangle, the hit point's barycentric
  // weights on it and the texture coordinates there.
  int triangleIndex = -1;
  Vec3 barycentricCoordinate{0.0f};
  Vec2 textureCoord{0.0f};

  GameObject* gameObject() const;
  Transform* transform() const;
  Rigidbody* rigidbody() const;  // the body the collider belongs to, if any
};

}  // namespace fw
