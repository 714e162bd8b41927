/*
 * Turns the draws added for one frame into runs that share mesh, texture and winding, and into a
 * far to near list of transparent indices. The adds only collect; Sort does all the ordering. Call
 * Clear before each frame's adds and Sort once after them, because Sort appends to the transparent
 * indices.
 */
#include "engine/render/DrawOrder.h"

#include <algorithm>
#include <cmath>

namespace fw::render {
namespace {

bool SameCall(const DrawItem& a, const DrawItem& b) {
  return a.mesh == b.mesh && a.texture == b.texture && a.mirrored == b.mirrored;
}

// Infinities become 0 as well as not-a-number.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

float DrawOrder::Depth(float centreDepth, float radius) { return Finite(centreDepth + radius); }

void DrawOrder::Clear() {
  opaque_.clear();
  sorted_.clear();
  keys_.clear();
  groups_.clear();
  transparent_.clear();
  transparentIndices_.clear();
}

void DrawOrder::AddOpaque(const DrawItem& item) {
  opaque_.push_back(item);
  opaque_.back().depth = Finite(item.depth);
}

void DrawOrder::AddTransparent(float depth, std::size_t index) { transparent_.emplace_back(Finite(depth), index); }

void DrawOrder::Sort() {
  // The index breaks every tie, so std::sort gives the stable order without std::stable_sort's buffer.
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    // Pointer order serves only to bring equal meshes together; the runs are put in depth order
    // further down.
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.texture != b.texture) return a.texture < b.texture;
    if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.index < b.index;
  });
  keys_.clear();
  // Say mesh A sorts before B, with A at depths 4 and 6 and B at 3. The keys are {4, 0, 2} and {3,
  // 2, 1}; sorting puts B's first, so the groups become {0, 1} and {1, 2}.
  for (std::size_t first = 0; first < opaque_.size();) {
    std::size_t end = first + 1;
    while (end < opaque_.size() && SameCall(opaque_[end], opaque_[first])) ++end;
    keys_.push_back({opaque_[first].depth, first, end - first});  // its nearest, the run being near to far
    first = end;
  }
  std::sort(keys_.begin(), keys_.end(), [](const GroupKey& a, const GroupKey& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.first < b.first;
  });
  sorted_.clear();
  groups_.clear();
  for (const GroupKey& k : keys_) {
    // Read before the insert, the size is where this run will start in the new order.
    groups_.push_back({sorted_.size(), k.count});
    sorted_.insert(sorted_.end(), opaque_.begin() + static_cast<std::ptrdiff_t>(k.first),
                   opaque_.begin() + static_cast<std::ptrdiff_t>(k.first + k.count));
  }
  opaque_.swap(sorted_);

  std::sort(transparent_.begin(), transparent_.end(),
            [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
  for (const auto& [depth, index] : transparent_) transparentIndices_.push_back(index);
}

}  // namespace fw::render
