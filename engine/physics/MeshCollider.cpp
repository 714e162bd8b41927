#include "engine/physics/MeshCollider.h"

namespace fw {
namespace {
// Mesh fields in scene files resolve through Resources, so the loader must exist before any scene
// that names this component is read.
[[maybe_unused]] const bool kLoaderRegistered = (CollisionMesh::RegisterLoader(), true);
}  // namespace

FW_REGISTER_COMPONENT(MeshCollider)

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) { t.Field("sharedMesh", &MeshCollider::sharedMesh); }

void MeshCollider::SetMesh(std::shared_ptr<CollisionMesh> mesh) { sharedMesh = Asset<CollisionMesh>(std::move(mesh), ""); }

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  if (!sharedMesh) return s;
  s.kind = ColliderShape::Kind::Mesh;
  s.mesh = sharedMesh.shared();
  return s;
}

}  // namespace fw
