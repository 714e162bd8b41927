// Built-in shapes: counts, bounds, unit normals, UVs in range, outward winding, and closed shapes
// watertight with the volume of the solid they stand for.
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/MeshBuilder.h"

namespace fw::render {
namespace {

constexpr float kPi = 3.14159265358979f;

struct ShapeCase {
  std::string name;
  MeshData mesh;
  std::size_t vertices;
  std::size_t indices;
  glm::vec3 min, max;
  bool closed;
  float volume;  // of the ideal solid; the tessellated one is a little smaller
};

std::vector<ShapeCase> Shapes() {
  const float sphere = 4.0f / 3.0f * kPi * 0.125f;
  return {
      {"Box", MeshBuilder::Box(), 24, 36, glm::vec3(-0.5f), glm::vec3(0.5f), true, 1.0f},
      {"Sphere", MeshBuilder::Sphere(), 17 * 25, 720 * 3, glm::vec3(-0.5f), glm::vec3(0.5f), true, sphere},
      {"Cylinder", MeshBuilder::Cylinder(), 100, 96 * 3, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true,
       kPi * 0.25f * 2.0f},
      {"Capsule", MeshBuilder::Capsule(), 18 * 25, 768 * 3, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f},
       true, kPi * 0.25f * 1.0f + sphere},
      {"Plane", MeshBuilder::Plane(), 121, 600, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false, 0.0f},
      {"Quad", MeshBuilder::Quad(), 4, 6, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false, 0.0f},
      {"SquatCapsule", MeshBuilder::Capsule(0.5f, 1.0f, 12, 4), 9 * 13, (2 * 12 + 6 * 24) * 3,
       glm::vec3(-0.5f), glm::vec3(0.5f), true, sphere},
      {"WideBox", MeshBuilder::Box({4.0f, 1.0f, 2.0f}), 24, 36, {-2.0f, -0.5f, -1.0f}, {2.0f, 0.5f, 1.0f},
       true, 8.0f},
      {"Cone", MeshBuilder::Cone(), 2 * 25 + 25, (24 + 24) * 3, glm::vec3(-0.5f), glm::vec3(0.5f), true,
       kPi * 0.25f / 3.0f},
      {"Wedge", MeshBuilder::Wedge(), 18, 24, glm::vec3(-0.5f), glm::vec3(0.5f), true, 0.5f},
      // Edges of 0.7 with quarter-round sides of radius 0.15, corners eighth spheres.
      {"RoundedBox", MeshBuilder::RoundedBox(0.15f), 6 * 64, 6 * 49 * 6, glm::vec3(-0.5f), glm::vec3(0.5f), true,
       1.0f - 12 * 0.7f * 0.0225f * (1 - kPi / 4) - 8 * 0.003375f * (1 - kPi / 6)},
  };
}

// Welds vertices by position so seams and poles count as one point, then returns each directed
// edge with how often triangles use it.
std::map<std::pair<int, int>, int> DirectedEdges(const MeshData& m) {
  std::vector<glm::vec3> unique;
  std::vector<int> weld(m.vertices.size());
  for (std::size_t i = 0; i < m.vertices.size(); ++i) {
    int found = -1;
    for (std::size_t j = 0; j < unique.size(); ++j) {
      if (glm::length(unique[j] - m.vertices[i].position) < 1e-4f) {
        found = static_cast<int>(j);
        break;
      }
    }
    if (found < 0) {
      unique.push_back(m.vertices[i].position);
      found = static_cast<int>(unique.size() - 1);
    }
    weld[i] = found;
  }
  std::map<std::pair<int, int>, int> edges;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      const int a = weld[m.indices[t + static_cast<std::size_t>(k)]];
      const int b = weld[m.indices[t + static_cast<std::size_t>((k + 1) % 3)]];
      ++edges[{a, b}];
    }
  }
  return edges;
}

class MeshShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapeTest, CountsAndBounds) {
  const ShapeCase& c = GetParam();
  EXPECT_EQ(c.mesh.vertices.size(), c.vertices);
  EXPECT_EQ(c.mesh.indices.size(), c.indices);
  EXPECT_EQ(c.mesh.indices.size() % 3, 0u);
  for (std::uint32_t i : c.mesh.indices) ASSERT_LT(i, c.mesh.vertices.size());
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(c.mesh.bounds.min[axis], c.min[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(c.mesh.bounds.max[axis], c.max[axis], 1e-4f) << "axis " << axis;
  }
}

TEST_P(MeshShapeTest, NormalsAreUnitAndUvsInRange) {
  const ShapeCase& c = GetParam();
  for (const Vertex& v : c.mesh.vertices) {
    ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    ASSERT_GE(v.uv.x, 0.0f);
    ASSERT_LE(v.uv.x, 1.0f);
    ASSERT_GE(v.uv.y, 0.0f);
    ASSERT_LE(v.uv.y, 1.0f);
  }
}

// The renderer culls by winding: every triangle's geometric normal must agree with its vertices'
// normals, or the face disappears (or shows its back) on screen.
TEST_P(MeshShapeTest, TrianglesFaceOutwards) {
  const MeshData& m = GetParam().mesh;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const Vertex& a = m.vertices[m.indices[t]];
    const Vertex& b = m.vertices[m.indices[t + 1]];
    const Vertex& c = m.vertices[m.indices[t + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t / 3;
    EXPECT_GT(glm::dot(glm::normalize(face), glm::normalize(a.normal + b.normal + c.normal)), 0.5f)
        << "triangle " << t / 3;
  }
}

TEST_P(MeshShapeTest, ClosedShapesAreWatertightWithTheirVolume) {
  const ShapeCase& c = GetParam();
  const auto edges = DirectedEdges(c.mesh);
  for (const auto& [edge, uses] : edges) {
    // A consistently wound surface uses each directed edge once; closed means its reverse exists.
    EXPECT_EQ(uses, 1) << "edge " << edge.first << "-" << edge.second;
    if (c.closed) {
      EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "open edge";
    }
  }
  if (!c.closed) return;
  // Divergence theorem: the signed volume is positive only for an outward-wound closed surface.
  float volume = 0.0f;
  const auto& v = c.mesh.vertices;
  for (std::size_t t = 0; t < c.mesh.indices.size(); t += 3) {
    volume += glm::dot(v[c.mesh.indices[t]].position,
                       glm::cross(v[c.mesh.indices[t + 1]].position, v[c.mesh.indices[t + 2]].position)) /
              6.0f;
  }
  EXPECT_GT(volume, c.volume * 0.9f);
  EXPECT_LE(volume, c.volume * 1.0001f);
}

INSTANTIATE_TEST_SUITE_P(Builtin, MeshShapeTest, ::testing::ValuesIn(Shapes()),
                         [](const ::testing::TestParamInfo<ShapeCase>& tp) { return tp.param.name; });

TEST(MeshBuilder, RoundShapesHaveRadialNormals) {
  const MeshData sphere = MeshBuilder::Sphere(2.0f, 16, 8);
  for (const Vertex& v : sphere.vertices) {
    EXPECT_NEAR(glm::length(v.position), 2.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(v.normal, glm::normalize(v.position)), 1.0f, 1e-4f);
  }
  const MeshData capsule = MeshBuilder::Capsule(0.5f, 3.0f);
  for (const Vertex& v : capsule.vertices) {
    // The nearest point of the capsule's core segment lies straight back along the normal.
    const glm::vec3 core(0.0f, glm::clamp(v.position.y, -1.0f, 1.0f), 0.0f);
    EXPECT_NEAR(glm::length(v.position - core), 0.5f, 1e-4f);
    EXPECT_NEAR(glm::dot(v.normal, glm::normalize(v.position - core)), 1.0f, 1e-3f);
  }
}

// Seen by a default camera (from -Z, +X to the right) u grows to the right, so textures on round
// shapes are not mirrored; the seam sits at the back.
TEST(MeshBuilder, SphereUGrowsToTheRightSeenFromTheFront) {
  const MeshData m = MeshBuilder::Sphere(0.5f, 24, 16);
  float lastX = -1.0f, lastU = -1.0f;
  int seen = 0;
  for (const Vertex& v : m.vertices) {
    if (std::abs(v.position.y) > 1e-4f || v.position.z > -1e-4f) continue;  // front half of the equator
    if (v.position.x > lastX) {
      EXPECT_GT(v.uv.x, lastU) << "at x " << v.position.x;
      lastX = v.position.x;
      lastU = v.uv.x;
      ++seen;
    }
  }
  EXPECT_GT(seen, 5);
  for (const Vertex& v : m.vertices) {
    if (std::abs(v.position.y) < 1e-4f && std::abs(v.position.x) < 1e-4f && v.position.z < 0.0f) {
      EXPECT_NEAR(v.uv.x, 0.5f, 1e-4f);
    }
  }
}

TEST(MeshBuilder, QuadFacesADefaultCameraWithUvOriginBottomLeft) {
  const MeshData q = MeshBuilder::Quad({2.0f, 1.0f});
  for (const Vertex& v : q.vertices) {
    EXPECT_EQ(v.normal, glm::vec3(0.0f, 0.0f, -1.0f));
    EXPECT_FLOAT_EQ(v.uv.x, v.position.x / 2.0f + 0.5f);
    EXPECT_FLOAT_EQ(v.uv.y, v.position.y + 0.5f);
  }
}

TEST(MeshBuilder, TransformBoundsEnclosesTheMovedCorners) {
  const Bounds unit = MeshBuilder::Box().bounds;
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 0.0f, 0.0f)) *
                          glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0, 1, 0)) *
                          glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
  const Bounds b = MeshBuilder::TransformBounds(unit, world);
  const float half = std::sqrt(2.0f);
  EXPECT_NEAR(b.min.x, 3.0f - half, 1e-4f);
  EXPECT_NEAR(b.max.x, 3.0f + half, 1e-4f);
  EXPECT_NEAR(b.min.y, -1.0f, 1e-4f);
  EXPECT_NEAR(b.max.z, half, 1e-4f);
}

TEST(MeshBuilder, BuiltinMatchesTheDocumentedDefaults) {
  for (int i = 0; i < kBuiltinMeshCount; ++i) {
    const MeshData m = MeshBuilder::Builtin(static_cast<BuiltinMesh>(i));
    EXPECT_FALSE(m.vertices.empty()) << i;
  }
  EXPECT_EQ(MeshBuilder::Builtin(BuiltinMesh::Plane).bounds.Size(), glm::vec3(10.0f, 0.0f, 10.0f));
  EXPECT_NEAR(MeshBuilder::Builtin(BuiltinMesh::Capsule).bounds.Size().y, 2.0f, 1e-5f);
  EXPECT_NEAR(MeshBuilder::Builtin(BuiltinMesh::Sphere).bounds.Size().x, 1.0f, 1e-5f);
}

// The renderer swaps a shape for its coarse or tiny mesh by size on screen (or in the shadow map)
// but culls by the full mesh's bounds: the stand-ins must stay inside them, keep the shape's extent,
// cost fewer triangles, and stay closed where the full shape is.
TEST(MeshBuilder, CoarseAndTinyShapesStandInForTheFullOne) {
  for (int i = 0; i < kBuiltinMeshCount; ++i) {
    const auto shape = static_cast<BuiltinMesh>(i);
    const MeshData full = MeshBuilder::Builtin(shape);
    const MeshData coarse = MeshBuilder::BuiltinCoarse(shape);
    const MeshData tiny = MeshBuilder::BuiltinTiny(shape);
    EXPECT_LE(coarse.TriangleCount(), full.TriangleCount()) << i;
    EXPECT_LE(tiny.TriangleCount(), coarse.TriangleCount()) << i;
    for (const MeshData* m : {&coarse, &tiny}) {
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(m->bounds.min[axis], full.bounds.min[axis], 1e-4f) << "shape " << i << " axis " << axis;
        EXPECT_NEAR(m->bounds.max[axis], full.bounds.max[axis], 1e-4f) << "shape " << i << " axis " << axis;
      }
    }
    const bool closed = shape != BuiltinMesh::Plane && shape != BuiltinMesh::Quad;
    const auto edges = DirectedEdges(tiny);
    for (const auto& [edge, uses] : edges) {
      EXPECT_EQ(uses, 1) << "shape " << i;
      if (closed) {
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "shape " << i << ": open edge";
      }
    }
  }
  EXPECT_LT(MeshBuilder::BuiltinTiny(BuiltinMesh::Sphere).TriangleCount(),
            MeshBuilder::BuiltinCoarse(BuiltinMesh::Sphere).TriangleCount() / 2);
  EXPECT_LT(MeshBuilder::BuiltinTiny(BuiltinMesh::Capsule).TriangleCount(),
            MeshBuilder::BuiltinCoarse(BuiltinMesh::Capsule).TriangleCount() / 2);
}

}  // namespace
}  // namespace fw::render
