/*
 * Generates indexed triangle meshes on the CPU. Each shape function feeds positions, outward
 * normals and UVs to a local Builder, then lists triangles by index, and Finish adds the bounds
 * and hands the mesh over. Round shapes describe their profile as rows from top to bottom and
 * share AddRevolved, while flat ends come from AddCap. Winding follows from the normals, so a
 * wrong normal can also turn a triangle inside out. The Builtin functions choose dimensions and
 * facet counts per level of detail.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace fw::render {
namespace {

constexpr float kPi = 3.14159265358979f;

// Collects vertices and triangles; AddTriangle orients each triangle by its vertices' normals so
// every shape gets the same outward winding without hand-ordering every index.
class Builder {
 public:
  // The returned index is what AddTriangle and AddQuad take. Equal positions are not merged, which
  // lets faces meeting at an edge keep their own normals and UVs.
  std::uint32_t Add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    mesh_.vertices.push_back({p, n, uv});
    return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
  }

  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vertex& va = mesh_.vertices[a];
    const Vertex& vb = mesh_.vertices[b];
    const Vertex& vc = mesh_.vertices[c];
    // In Quad, corners (-0.5, -0.5), (0.5, -0.5), (0.5, 0.5) give a cross product of (0, 0, 1).
    // Against three normals of (0, 0, -1) the dot product is -3, so b and c are swapped.
    const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    // A triangle without area has no facing direction, so the sign test below could not orient it.
    assert(glm::dot(face, face) > 0.0f && "MeshBuilder: degenerate triangle");
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }

  // Corners must follow the outline, in either direction, because the quad is split along a to c.
  // Passing them in zigzag order would make the two triangles overlap.
  void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
  }

  MeshData Finish() {
    // Bounds are taken before the move empties mesh_; the builder is spent after this call.
    mesh_.bounds = MeshBuilder::ComputeBounds(mesh_.vertices);
    return std::move(mesh_);
  }

 private:
  MeshData mesh_;
};

// A lattice of rows around the Y axis, each row a ring of `segments`+1 vertices (the seam is
// doubled so UVs can wrap). Rows of radius 0 (poles) are joined with triangles, not quads.
struct Row {
  float y;
  float radius;
  float normalXZ;  // the row's normal is (cos a * normalXZ, normalY, sin a * normalXZ), normalised
  float normalY;
  float v;
};

void AddRevolved(Builder& b, const std::vector<Row>& rows, int segments) {
  // Index of each row's first vertex. Rows have segments + 1 vertices, so the default sphere has
  // 17 rows of 25, or 425 vertices.
  std::vector<std::uint32_t> first(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      // u = 0.5 faces a default camera (-Z side) and grows to its right, so the seam is at the back.
      const float a = u * 2.0f * kPi - 1.5f * kPi;
      // Traced through: u = 0 gives -1.5 pi, which is +Z; u = 0.5 gives -0.5 pi, which is -Z; u =
      // 0.75 gives 0, which is +X.
      const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
      // normalXZ and normalY may have any length, but not both be zero, or normalize would divide
      // by zero.
      const glm::vec3 n = glm::normalize(dir * row.normalXZ + glm::vec3(0.0f, row.normalY, 0.0f));
      const std::uint32_t i = b.Add(dir * row.radius + glm::vec3(0.0f, row.y, 0.0f), n, {u, row.v});
      if (s == 0) first[r] = i;
    }
  }
  for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
    // The comparison is exact, so callers must pass a literal 0 for a pole. The sine of a float pi
    // is a tiny non-zero number and would be taken for a ring, giving sliver triangles.
    const bool topPole = rows[r].radius == 0.0f;
    const bool bottomPole = rows[r + 1].radius == 0.0f;
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      const std::uint32_t a = first[r] + s;
      const std::uint32_t b2 = first[r] + s + 1;
      const std::uint32_t c = first[r + 1] + s + 1;
      const std::uint32_t d = first[r + 1] + s;
      if (topPole && bottomPole) continue;
      if (topPole) {
        // At a top pole a and b2 share a position, so the quad shrinks to one triangle; at a
        // bottom pole c and d do. The default sphere therefore has 24 * (1 + 14 * 2 + 1) = 720
        // triangles.
        b.AddTriangle(a, c, d);
      } else if (bottomPole) {
        b.AddTriangle(a, b2, d);
      } else {
        b.AddQuad(a, b2, c, d);
      }
    }
  }
}

// A flat disc at height y facing +Y (up) or -Y, planar UVs.
void AddCap(Builder& b, float y, float radius, bool up, int segments) {
  // The rim vertices carry this flat normal rather than sharing the side's ring, which keeps the
  // edge between cap and side sharp.
  const glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
  const std::uint32_t center = b.Add({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
  const std::uint32_t ring = center + 1;
  for (int s = 0; s < segments; ++s) {
    const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
    const float x = std::cos(a);
    const float z = std::sin(a);
    b.Add({x * radius, y, z * radius}, n, {x * 0.5f + 0.5f, z * 0.5f + 0.5f});
  }
  for (int s = 0; s < segments; ++s) {
    const auto i0 = ring + static_cast<std::uint32_t>(s);
    // The modulo closes the fan: with 24 segments, s = 23 joins rim vertex 23 back to 0. Planar
    // UVs agree there, so no doubled seam is needed.
    const auto i1 = ring + static_cast<std::uint32_t>((s + 1) % segments);
    b.AddTriangle(center, i0, i1);
  }
}

}  // namespace

MeshData MeshBuilder::Box(glm::vec3 size) {
  Builder b;
  const glm::vec3 h = size * 0.5f;
  // normal, and the face's right and up directions as seen from outside
  struct Face {
    glm::vec3 n, right, up;
  };
  const Face faces[6] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front (towards a default camera)
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
  };
  for (const Face& f : faces) {
    // Multiplying by h component by component picks the half size along each axis. For size (2, 4,
    // 6) the right face gets c = (1, 0, 0), r = (0, 0, 3) and u = (0, 2, 0).
    const glm::vec3 c = f.n * h;
    const glm::vec3 r = f.right * h;
    const glm::vec3 u = f.up * h;
    const std::uint32_t i0 = b.Add(c - r - u, f.n, {0, 0});
    const std::uint32_t i1 = b.Add(c + r - u, f.n, {1, 0});
    const std::uint32_t i2 = b.Add(c + r + u, f.n, {1, 1});
    const std::uint32_t i3 = b.Add(c - r + u, f.n, {0, 1});
    b.AddQuad(i0, i1, i2, i3);
  }
  return b.Finish();
}

MeshData MeshBuilder::Sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  // One ring would leave just the two poles, and AddRevolved makes nothing between two poles.
  rings = std::max(rings, 2);
  std::vector<Row> rows;
  for (int r = 0; r <= rings; ++r) {
    const float t = static_cast<float>(r) / static_cast<float>(rings);
    const float phi = t * kPi;  // 0 at the top pole
    // The poles are set to an exact 0, as AddRevolved requires.
    const float ring = (r == 0 || r == rings) ? 0.0f : std::sin(phi);
    const float y = std::cos(phi);
    rows.push_back({y * radius, ring * radius, ring, y, 1.0f - t});
  }
  Builder b;
  AddRevolved(b, rows, segments);
  return b.Finish();
}

MeshData MeshBuilder::Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  Builder b;
  // Both side rows have a horizontal normal, so the wall shades smoothly around and flat from top
  // to bottom. By default it has 48 triangles, and the two caps add 24 each.
  AddRevolved(b, {{h, radius, 1.0f, 0.0f, 1.0f}, {-h, radius, 1.0f, 0.0f, 0.0f}},
              segments);
  AddCap(b, h, radius, true, segments);
  AddCap(b, -h, radius, false, segments);
  return b.Finish();
}

MeshData MeshBuilder::Capsule(float radius, float height, int segments, int hemisphereRings) {
  segments = std::max(segments, 3);
  hemisphereRings = std::max(hemisphereRings, 1);
  // A height below the two hemispheres is raised to fit them, which turns the capsule into a
  // sphere of the given radius.
  height = std::max(height, 2.0f * radius);
  const float straight = height * 0.5f - radius;  // half the length of the straight middle
  std::vector<Row> rows;
  // v follows height, not angle, so the texture is spread evenly over the straight part. With
  // radius 0.5 and height 2, the equator rows at y = 0.5 and -0.5 get v = 0.75 and 0.25.
  auto addRow = [&](float phi, float centerY, bool pole) {
    const float ring = pole ? 0.0f : std::sin(phi);
    const float ny = std::cos(phi);
    const float y = centerY + ny * radius;
    rows.push_back({y, ring * radius, ring, ny, (y + height * 0.5f) / height});
  };
  for (int r = 0; r <= hemisphereRings; ++r) {
    const float phi = static_cast<float>(r) / static_cast<float>(hemisphereRings) * 0.5f * kPi;
    addRow(phi, straight, r == 0);
  }
  // Starts at the equator again, now around the lower centre; the band between the two equator
  // rows is the straight wall. This first row has index hemisphereRings + 1, or 9 by default.
  for (int r = 0; r <= hemisphereRings; ++r) {
    const float phi =
        0.5f * kPi + static_cast<float>(r) / static_cast<float>(hemisphereRings) * 0.5f * kPi;
    addRow(phi, -straight, r == hemisphereRings);
  }
  // With no straight part the two equator rows coincide; drop one to avoid zero-area quads.
  if (straight <= 0.0f) rows.erase(rows.begin() + hemisphereRings + 1);
  Builder b;
  AddRevolved(b, rows, segments);
  return b.Finish();
}

MeshData MeshBuilder::Plane(float size, int subdivisions) {
  subdivisions = std::max(subdivisions, 1);
  Builder b;
  // Vertices per side, one more than the cells: the default 10 subdivisions give 121 vertices and
  // 200 triangles.
  const int n = subdivisions + 1;
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(subdivisions);
      const float v = static_cast<float>(z) / static_cast<float>(subdivisions);
      b.Add({(u - 0.5f) * size, 0.0f, (v - 0.5f) * size}, {0, 1, 0}, {u, v});
    }
  }
  for (int z = 0; z < subdivisions; ++z) {
    for (int x = 0; x < subdivisions; ++x) {
      // Cell x = 2, z = 1 of the default plane starts at vertex 13, and its other corners are 14,
      // 25 and 24.
      const auto i = static_cast<std::uint32_t>(z * n + x);
      const auto row = static_cast<std::uint32_t>(n);
      b.AddQuad(i, i + 1, i + 1 + row, i + row);
    }
  }
  return b.Finish();
}

MeshData MeshBuilder::Quad(glm::vec2 size) {
  Builder b;
  const glm::vec2 h = size * 0.5f;
  const glm::vec3 n(0, 0, -1);
  const std::uint32_t i0 = b.Add({-h.x, -h.y, 0}, n, {0, 0});
  const std::uint32_t i1 = b.Add({h.x, -h.y, 0}, n, {1, 0});
  const std::uint32_t i2 = b.Add({h.x, h.y, 0}, n, {1, 1});
  const std::uint32_t i3 = b.Add({-h.x, h.y, 0}, n, {0, 1});
  b.AddQuad(i0, i1, i2, i3);
  return b.Finish();
}

// For radius 0.5 and height 1 the slope normal (1, 0.5) normalises to about (0.894, 0.447), at
// right angles to the slope direction (0.5, -1). The apex is repeated for each segment, so each
// copy keeps the normal of its own side.
MeshData MeshBuilder::Cone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  Builder b;
  // The slope's normal leans up by radius / height; the apex row has radius 0 (a pole).
  AddRevolved(b, {{h, 0.0f, height, radius, 1.0f}, {-h, radius, height, radius, 0.0f}}, segments);
  AddCap(b, -h, radius, false, segments);
  return b.Finish();
}

MeshData MeshBuilder::Wedge() {
  Builder b;
  const float h = 0.5f;
  auto quad = [&b](glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, glm::vec3 n) {
    const std::uint32_t i = b.Add(p0, n, {0, 0});
    b.Add(p1, n, {1, 0});
    b.Add(p2, n, {1, 1});
    b.Add(p3, n, {0, 1});
    b.AddQuad(i, i + 1, i + 2, i + 3);
  };
  quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  quad({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
  // The ramp runs from the bottom front edge to the top back edge, so its normal points up and
  // forward in equal parts, about 0.707 each.
  quad({-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, glm::normalize(glm::vec3(0, 1, -1)));
  // Both sides list their corners in the same order although they face opposite ways; AddTriangle
  // swaps the one at +h.
  for (float x : {-h, h}) {
    const glm::vec3 n(x > 0 ? 1.0f : -1.0f, 0, 0);
    const std::uint32_t i = b.Add({x, -h, -h}, n, {0, 0});
    b.Add({x, -h, h}, n, {1, 0});
    b.Add({x, h, h}, n, {1, 1});
    b.AddTriangle(i, i + 1, i + 2);
  }
  return b.Finish();
}

MeshData MeshBuilder::RoundedBox(float radius) {
  // The lower limit keeps q - core from vanishing: on the face axis they differ by r, so normalize
  // below always has a direction.
  const float r = std::clamp(radius, 0.01f, 0.5f);
  // Grid lines along each face: three rows in each rounded band, one flat span between.
  const float steps[] = {-0.5f, -0.5f + r / 3, -0.5f + 2 * r / 3, -0.5f + r, 0.5f - r, 0.5f - 2 * r / 3, 0.5f - r / 3, 0.5f};
  // Must equal the number of entries in steps, since it is both the loop limit and the row stride.
  constexpr int n = 8;
  struct Face {
    glm::vec3 n, right, up;
  };
  const Face faces[6] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                         {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                         {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  const glm::vec3 inner(0.5f - r);
  // Each surface point is the nearest point of the inner box pushed out by r along the way from it.
  Builder out;
  for (const Face& f : faces) {
    std::uint32_t first = 0;
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const glm::vec3 q = f.n * 0.5f + f.right * steps[i] + f.up * steps[j];
        // With r = 0.15 the inner box reaches 0.35. Grid point (-0.35, -0.35, -0.5) clamps to
        // -0.35 in z, so it is pushed straight out and stays put. The corner (-0.5, -0.5, -0.5) is
        // pushed along the diagonal and ends near -0.437 on each axis. Neighbouring faces start
        // from the same q on a shared edge, so positions and normals meet there.
        const glm::vec3 core = glm::clamp(q, -inner, inner);
        const glm::vec3 dir = glm::normalize(q - core);
        const std::uint32_t k = out.Add(core + dir * r, dir, {steps[i] + 0.5f, steps[j] + 0.5f});
        if (i == 0 && j == 0) first = k;
      }
    }
    for (int j = 0; j + 1 < n; ++j) {
      for (int i = 0; i + 1 < n; ++i) {
        const std::uint32_t a = first + static_cast<std::uint32_t>(j * n + i);
        const std::uint32_t row = static_cast<std::uint32_t>(n);
        out.AddQuad(a, a + 1, a + 1 + row, a + row);
      }
    }
  }
  return out.Finish();
}

MeshData MeshBuilder::Builtin(BuiltinMesh shape) {
  switch (shape) {
    case BuiltinMesh::Box: return Box();
    case BuiltinMesh::Sphere: return Sphere();
    case BuiltinMesh::Cylinder: return Cylinder();
    case BuiltinMesh::Capsule: return Capsule();
    case BuiltinMesh::Plane: return Plane();
    case BuiltinMesh::Quad: return Quad();
    case BuiltinMesh::Cone: return Cone();
    case BuiltinMesh::Wedge: return Wedge();
    case BuiltinMesh::RoundedBox: return RoundedBox();
  }
  // Reached just by a value outside the listed shapes; when asserts are disabled, a unit box is
  // returned instead.
  assert(false && "MeshBuilder::Builtin: unknown shape");
  return Box();
}

// The sizes repeat the default arguments in the header and must change with them, or a shadow
// would no longer fit its shape. A flat plane loses no outline with a single cell, going from 200
// triangles to 2.
MeshData MeshBuilder::BuiltinCoarse(BuiltinMesh shape) {
  switch (shape) {
    case BuiltinMesh::Sphere: return Sphere(0.5f, 12, 8);
    case BuiltinMesh::Cylinder: return Cylinder(0.5f, 2.0f, 12);
    case BuiltinMesh::Capsule: return Capsule(0.5f, 2.0f, 12, 4);
    case BuiltinMesh::Plane: return Plane(10.0f, 1);
    case BuiltinMesh::Cone: return Cone(0.5f, 1.0f, 12);
    case BuiltinMesh::RoundedBox: return Box();
    default: return Builtin(shape);
  }
}

MeshData MeshBuilder::BuiltinTiny(BuiltinMesh shape) {
  switch (shape) {
    case BuiltinMesh::Sphere: return Sphere(0.5f, 8, 6);
    case BuiltinMesh::Cylinder: return Cylinder(0.5f, 2.0f, 8);
    case BuiltinMesh::Capsule: return Capsule(0.5f, 2.0f, 8, 2);
    case BuiltinMesh::Cone: return Cone(0.5f, 1.0f, 8);
    // Shapes without a smaller version here take the coarse one, so RoundedBox becomes a plain box
    // and Quad ends up at Builtin.
    default: return BuiltinCoarse(shape);
  }
}

Bounds MeshBuilder::ComputeBounds(const std::vector<Vertex>& vertices) {
  // Without this return, an empty list would yield the inverted starting box, with min above max.
  if (vertices.empty()) return {};
  Bounds b{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(-std::numeric_limits<float>::max())};
  for (const Vertex& v : vertices) {
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
  }
  return b;
}

Bounds MeshBuilder::TransformBounds(const Bounds& local, const glm::mat4& world) {
  Bounds out{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(-std::numeric_limits<float>::max())};
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose max or min per axis: i = 5 is max x, min y, max z.
    const glm::vec3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                           (i & 4) ? local.max.z : local.min.z);
    // The w component is dropped, so world must be affine. The result can be larger than the
    // shape: a unit box turned 45 degrees about Y yields bounds about 1.414 wide.
    const glm::vec3 p = glm::vec3(world * glm::vec4(corner, 1.0f));
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  return out;
}

}  // namespace fw::render
