/*
 * Builds triangle meshes for colliders, either generated (quad, plane, box) or read from JSON, and
 * maps a point on a triangle to texture coordinates. LoadFile parses the text and hands it to
 * FromJson, which either calls a generator or reads the three arrays and ends with Validate.
 * Failures come back as nullptr with a message in `error`, if one was given. For a hit,
 * Barycentric turns the point into corner weights and TextureCoord blends the UVs with them.
 */
#include "engine/physics/CollisionMesh.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Resources.h"

namespace fw {
namespace {

void AddQuad(CollisionMesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  // Corners in order bottom-left, bottom-right, top-right, top-left as seen from the front.
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  // Every quad gets four vertices of its own, so neighbouring faces can carry different UVs.
  // Indices are offset by `base`: the second quad of a mesh uses 4, 5, 6 and 4, 6, 7.
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  m.uvs.insert(m.uvs.end(), {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

bool ReadNumbers(const Json& j, float* out, std::size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
    // Tested after narrowing to float, because a number such as 1e39 is finite as a double but
    // does not fit a float. On failure `out` may already be partly overwritten.
    if (!std::isfinite(out[i])) return false;
  }
  return true;
}

}  // namespace

// Reports the first problem found. TextureCoord and Barycentric index `vertices` and `uvs`
// straight from `indices`, so they depend on the range and count checks made here.
std::string CollisionMesh::Validate() const {
  if (indices.empty()) return "the mesh has no triangles";
  if (indices.size() % 3 != 0) return "the index count " + std::to_string(indices.size()) + " is not a multiple of 3";
  if (!uvs.empty() && uvs.size() != vertices.size())
    return std::to_string(uvs.size()) + " uvs for " + std::to_string(vertices.size()) + " vertices";
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= vertices.size())
      return "index " + std::to_string(i) + " (" + std::to_string(indices[i]) + ") is past the " +
             std::to_string(vertices.size()) + " vertices";
  }
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (!math::IsFinite(vertices[i])) return "vertex " + std::to_string(i) + " is not finite";
  }
  return {};
}

// Solves p - a = v * (b - a) + w * (c - a) through dot products, in which any offset perpendicular
// to the plane cancels out. With corners (0, 0, 0), (1, 0, 0), (0, 1, 0) and p = (0.25, 0.5, 3),
// d20 is 0.25, d21 is 0.5 and denom is 1, giving weights (0.25, 0.25, 0.5). Points outside the
// triangle get a negative weight; nothing is clamped.
Vec3 CollisionMesh::Barycentric(int triangle, const Vec3& p) const {
  const std::size_t t = static_cast<std::size_t>(triangle) * 3;
  // A triangle of -1, which the ray callback uses for no triangle, lands here and yields the
  // first-corner weights. The sign is tested before `t`, since a negative number wraps to a huge
  // one in the cast.
  if (triangle < 0 || t + 3 > indices.size()) return Vec3(1, 0, 0);
  const Vec3 a = vertices[indices[t]], b = vertices[indices[t + 1]], c = vertices[indices[t + 2]];
  const Vec3 v0 = b - a, v1 = c - a, v2 = p - a;
  const float d00 = glm::dot(v0, v0), d01 = glm::dot(v0, v1), d11 = glm::dot(v1, v1);
  const float d20 = glm::dot(v2, v0), d21 = glm::dot(v2, v1);
  // Equals the squared length of the cross product of the two edges, so it approaches zero as the
  // triangle collapses to a line or point.
  const float denom = d00 * d11 - d01 * d01;
  if (std::abs(denom) < 1e-20f) return Vec3(1, 0, 0);  // degenerate triangle: its first corner
  const float v = (d11 * d20 - d01 * d21) / denom;
  const float w = (d00 * d21 - d01 * d20) / denom;
  return Vec3(1.0f - v - w, v, w);
}

Vec2 CollisionMesh::TextureCoord(int triangle, const Vec3& bary) const {
  const std::size_t t = static_cast<std::size_t>(triangle) * 3;
  if (uvs.empty() || triangle < 0 || t + 3 > indices.size()) return Vec2(0.0f);
  return uvs[indices[t]] * bary.x + uvs[indices[t + 1]] * bary.y + uvs[indices[t + 2]] * bary.z;
}

CollisionMesh CollisionMesh::Quad(Vec2 size) {
  CollisionMesh m;
  const Vec2 h = size * 0.5f;
  AddQuad(m, {-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0});
  return m;
}

CollisionMesh CollisionMesh::Plane(float size) {
  CollisionMesh m;
  const float h = size * 0.5f;
  // Seen from above (+Y): u grows along +X, v along +Z.
  AddQuad(m, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h});
  return m;
}

CollisionMesh CollisionMesh::Box(Vec3 size) {
  CollisionMesh m;
  const Vec3 h = size * 0.5f;
  struct Face {
    Vec3 n, right, up;
  };
  const Face faces[6] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
  };
  for (const Face& f : faces) {
    // The products are per component, so each axis takes its own half size. For size (2, 2, 2) the
    // first face has c = (0, 0, -1), r = (1, 0, 0) and u = (0, 1, 0), and its first corner is (-1,
    // -1, -1). Six faces make 24 vertices and 36 indices.
    const Vec3 c = f.n * h, r = f.right * h, u = f.up * h;
    AddQuad(m, c - r - u, c + r - u, c + r + u, c - r + u);
  }
  return m;
}

std::shared_ptr<CollisionMesh> CollisionMesh::FromJson(const Json& json, std::string* error) {
  auto fail = [error](const std::string& why) -> std::shared_ptr<CollisionMesh> {
    if (error) *error = why;
    return nullptr;
  };
  if (!json.is_object()) return fail("expected a mesh object");
  auto mesh = std::make_shared<CollisionMesh>();
  // A "builtin" key takes precedence: any vertices, uvs or indices beside it are not read.
  if (json.contains("builtin")) {
    const Json& kind = json["builtin"];
    if (!kind.is_string()) return fail("builtin: expected \"quad\", \"plane\" or \"box\"");
    const std::string k = kind.get<std::string>();
    const Json size = json.value("size", Json());
    float v[3] = {1, 1, 1};
    if (k == "quad") {
      if (!size.is_null() && !ReadNumbers(size, v, 2)) return fail("size: expected [width, height]");
      *mesh = Quad(Vec2(v[0], v[1]));
    } else if (k == "plane") {
      v[0] = 10;
      // The assignment inside the condition is intended: it stores the size and tests it in one
      // go. A missing size stops at is_null() and leaves the default of 10.
      if (!size.is_null() && !(size.is_number() && std::isfinite(v[0] = size.get<float>())))
        return fail("size: expected a number");
      *mesh = Plane(v[0]);
    } else if (k == "box") {
      if (!size.is_null() && !ReadNumbers(size, v, 3)) return fail("size: expected [x, y, z]");
      *mesh = Box(Vec3(v[0], v[1], v[2]));
    } else {
      return fail("builtin: unknown shape \"" + k + "\" (expected \"quad\", \"plane\" or \"box\")");
    }
    return mesh;
  }
  // value() returns a temporary, which the const reference keeps alive. A missing key gives null,
  // which the array test refuses, so vertices and indices are required while uvs are optional.
  const Json& verts = json.value("vertices", Json());
  if (!verts.is_array()) return fail("vertices: expected an array of [x, y, z]");
  for (std::size_t i = 0; i < verts.size(); ++i) {
    float v[3];
    if (!ReadNumbers(verts[i], v, 3)) return fail("vertices[" + std::to_string(i) + "]: expected [x, y, z]");
    mesh->vertices.emplace_back(v[0], v[1], v[2]);
  }
  if (json.contains("uvs")) {
    const Json& uvs = json["uvs"];
    if (!uvs.is_array()) return fail("uvs: expected an array of [u, v]");
    for (std::size_t i = 0; i < uvs.size(); ++i) {
      float v[2];
      if (!ReadNumbers(uvs[i], v, 2)) return fail("uvs[" + std::to_string(i) + "]: expected [u, v]");
      mesh->uvs.emplace_back(v[0], v[1]);
    }
  }
  const Json& idx = json.value("indices", Json());
  if (!idx.is_array()) return fail("indices: expected an array of vertex numbers");
  for (std::size_t i = 0; i < idx.size(); ++i) {
    // The upper limit keeps the cast to 32 bits from wrapping: 4294967296 would otherwise become
    // vertex 0. Numbers written as fractions, even 1.0, are refused.
    if (!idx[i].is_number_integer() || idx[i].get<long long>() < 0 || idx[i].get<long long>() > 0xffffffffLL)
      return fail("indices[" + std::to_string(i) + "]: expected a vertex number");
    mesh->indices.push_back(static_cast<std::uint32_t>(idx[i].get<long long>()));
  }
  // Indices can be checked against the vertex count only now that all the arrays are read.
  if (std::string why = mesh->Validate(); !why.empty()) return fail(why);
  return mesh;
}

std::shared_ptr<CollisionMesh> CollisionMesh::LoadFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    if (error) *error = "cannot read the file";
    return nullptr;
  }
  Json json;
  try {
    json = Json::parse(in);
  } catch (const Json::exception& e) {  // parse errors and numbers beyond a double
    if (error) *error = std::string("not valid JSON: ") + e.what();
    return nullptr;
  }
  return FromJson(json, error);
}

void CollisionMesh::RegisterLoader() {
  Resources::RegisterLoader<CollisionMesh>({".json"}, [](const std::filesystem::path& f, std::string* e) {
    return LoadFile(f, e);
  });
}

}  // namespace fw
