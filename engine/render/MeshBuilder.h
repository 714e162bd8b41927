// CPU generation of the built-in meshes (box, sphere, cylinder, capsule, plane, quad, cone, wedge,
// rounded box) with normals
// and UVs. No GL here, so shapes are unit-tested on their own; the renderer uploads the results.
//
// Triangles are wound so that cross(b - a, c - a) points out of the surface, which in the engine's
// left-handed space is clockwise seen from outside (the renderer culls accordingly). UVs have v = 0
// at the bottom of a face or at the bottom of a round shape.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"

namespace fw::render {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Size() const { return max - min; }
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // triangle list
  Bounds bounds;
  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

class MeshBuilder {
 public:
  static MeshData Box(glm::vec3 size = glm::vec3(1.0f));
  static MeshData Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  static MeshData Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
  // height is the total height including both caps; hemisphereRings is the rows per cap.
  static MeshData Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                          int hemisphereRings = 8);
  static MeshData Plane(float size = 10.0f, int subdivisions = 10);
  static MeshData Quad(glm::vec2 size = glm::vec2(1.0f));
  // Base disc of `radius` at -height/2, apex at +height/2.
  static MeshData Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
  // The unit box cut through its top back edge and bottom front edge: a ramp rising towards +Z.
  static MeshData Wedge();
  // The unit box with its edges and corners rounded by `radius` (at most 0.5).
  static MeshData RoundedBox(float radius = 0.15f);
  // The shape with the renderer's default dimensions (see BuiltinMesh).
  static MeshData Builtin(BuiltinMesh shape);
  // The same shape and size with about a quarter of the triangles, for the shadow pass: a shadow
  // is a silhouette a few texels wide, so round shapes need far fewer facets there.
  static MeshData BuiltinCoarse(BuiltinMesh shape);
  // Fewer facets again (eight around), for shapes a few pixels or shadow-map texels across.
  static MeshData BuiltinTiny(BuiltinMesh shape);

  static Bounds ComputeBounds(const std::vector<Vertex>& vertices);
  // Bounds of `local` after transforming by `world` (the box around the eight moved corners).
  static Bounds TransformBounds(const Bounds& local, const glm::mat4& world);
};

}  // namespace fw::render
