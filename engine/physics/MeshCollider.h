// A triangle-mesh collider. Ray hits on it report the triangle, its barycentric weights and the
// texture coordinates at the hit point. The mesh comes from a mesh file (`sharedMesh`, see
// CollisionMesh.h) or from code (SetMesh). Without a mesh the collider is not in the world.
// Mesh colliders are hollow surfaces: they stop rays and bodies but two meshes never collide
// with each other, and a trigger made of a mesh only notices non-mesh colliders.
#pragma once

#include <memory>

#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

namespace fw {

class MeshCollider : public Collider {
 public:
  FW_COMPONENT_BASE(MeshCollider, Collider)
  static void Describe(TypeBuilder<MeshCollider>& t);

  Asset<CollisionMesh> sharedMesh;

  // A mesh made in code; the collider keeps it alive.
  void SetMesh(std::shared_ptr<CollisionMesh> mesh);
  const CollisionMesh* mesh() const { return sharedMesh.get(); }

  ColliderShape shape() const override;
};

}  // namespace fw
