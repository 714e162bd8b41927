// The order a frame's meshes are submitted in. Opaque draws are grouped by what one instanced call
// shares (mesh, texture, winding); the groups go front to back and so do the instances inside each,
// so the depth test turns hidden pixels away before they are shaded (a software rasteriser pays for
// every shaded pixel). Transparent draws go far to near, one each, for blending.
//
// Plain data in, plain data out: the renderer fills it from the frame and draws the runs. Vectors
// are cleared, not freed, so a steady frame is ordered without touching the heap.
#pragma once

#include <cstddef>
#include <vector>

namespace fw::render {

struct DrawItem {
  const void* mesh = nullptr;  // what the call draws (identity only)
  unsigned texture = 0;
  bool mirrored = false;  // a mirrored transform turns the winding: its own call
  float depth = 0.0f;     // along the view, of the draw's far side (see Depth)
  std::size_t index = 0;  // in RenderFrame::meshes
};

// A run of opaque() drawn with one instanced call.
struct DrawGroup {
  std::size_t first = 0;
  std::size_t count = 0;
};

class DrawOrder {
 public:
  // The opaque sort key of bounds at `centreDepth` along the view with `radius`: their far side.
  // Large things (the ground, a wall) hide little and are hidden a lot, so they come after the
  // small things standing in front of them. Not a number becomes 0, keeping the sort's order strict.
  static float Depth(float centreDepth, float radius);

  void Clear();
  void AddOpaque(const DrawItem& item);
  void AddTransparent(float depth, std::size_t index);
  // Orders what was added; the views below are valid until the next Clear.
  void Sort();

  // In submission order; every group is a run of it.
  const std::vector<DrawItem>& opaque() const { return opaque_; }
  const std::vector<DrawGroup>& groups() const { return groups_; }
  // Indices in RenderFrame::meshes, far to near; equal depths keep the order they were added in.
  const std::vector<std::size_t>& transparent() const { return transparentIndices_; }

 private:
  struct GroupKey {
    float depth;
    std::size_t first, count;
  };
  std::vector<DrawItem> opaque_, sorted_;
  std::vector<GroupKey> keys_;
  std::vector<DrawGroup> groups_;
  std::vector<std::pair<float, std::size_t>> transparent_;
  std::vector<std::size_t> transparentIndices_;
};

}  // namespace fw::render
