// A small triangle mesh from the designer data (data/models/<name>.json), for shapes the built-in
// primitives do not cover (tower layers, props):
//   {"positions": [[x, y, z], ...], "normals": [[x, y, z], ...], "uvs": [[u, v], ...],
//    "indices": [0, 1, 2, ...], "submeshes": [[0, 36], [36, 120]]}
// normals and uvs are optional (when present, one per position); indices form a triangle list.
// submeshes (optional) split the triangles into parts, each [first index, index count], drawn with
// the renderer's material slot of the same number (a pole with slot 0, its cloth with slot 1).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

class Model {
 public:
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // empty or one per position
  std::vector<Vec2> uvs;      // empty or one per position
  std::vector<std::uint32_t> indices;
  struct Part {
    std::uint32_t first = 0;  // into indices
    std::uint32_t count = 0;  // a multiple of 3
  };
  std::vector<Part> submeshes;  // empty: one part, the whole mesh

  // Empty when the mesh is consistent, else what is wrong with it.
  std::string Validate() const;
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;

  static void RegisterLoader();
};

using ModelPtr = std::shared_ptr<Model>;

}  // namespace fw
