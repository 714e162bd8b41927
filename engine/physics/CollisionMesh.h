// Triangle geometry for mesh colliders: positions, optional texture coordinates and a triangle list.
// Ray hits on a mesh collider report the texture coordinates at the hit point (the painting tool
// paints through them), so the UVs travel with the triangles.
//
// Mesh files (JSON, loaded through Resources::Load<CollisionMesh>("meshes/canvas")) are either
//   {"vertices": [[x, y, z], ...], "uvs": [[u, v], ...], "indices": [0, 1, 2, ...]}
// ("uvs" may be left out) or a generated shape:
//   {"builtin": "quad", "size": [w, h]} / {"builtin": "plane", "size": 10} / {"builtin": "box", "size": [x, y, z]}
// The generated shapes are laid out like the renderer's built-in meshes: a quad in XY facing -Z,
// a plane in XZ facing +Y, a box centred on the origin, each face with UVs from (0, 0) to (1, 1).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class CollisionMesh {
 public:
  std::vector<Vec3> vertices;
  std::vector<Vec2> uvs;  // empty, or one per vertex
  std::vector<std::uint32_t> indices;

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  // Empty when the mesh can be used; otherwise what is wrong with it.
  std::string Validate() const;

  // Barycentric weights (for the triangle's first, second and third corner) of a point in mesh
  // space, projected onto that triangle's plane.
  Vec3 Barycentric(int triangle, const Vec3& point) const;
  // UV at barycentric weights on a triangle; (0, 0) when the mesh has no UVs.
  Vec2 TextureCoord(int triangle, const Vec3& barycentric) const;

  static CollisionMesh Quad(Vec2 size = Vec2(1.0f));
  static CollisionMesh Plane(float size = 10.0f);
  static CollisionMesh Box(Vec3 size = Vec3(1.0f));

  // Builds a mesh from the JSON format above; nullptr with *error set when it is not valid.
  static std::shared_ptr<CollisionMesh> FromJson(const Json& json, std::string* error);
  static std::shared_ptr<CollisionMesh> LoadFile(const std::filesystem::path& file, std::string* error);
  // Makes Resources::Load<CollisionMesh> read mesh files (".json"). Idempotent.
  static void RegisterLoader();
};

}  // namespace fw
