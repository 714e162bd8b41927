// Draws what one camera sees into a texture on the CPU, for the flat scenes that need no GPU: sprite
// renderers, quad meshes and small models from the data, unlit (texture × colour), in the camera's
// culling mask and rect. The painting tool's canvas camera is drawn this way headless and in tests,
// and headless screen captures too; windowed, the renderer draws the same picture with OpenGL and
// the two agree within a few levels of 8-bit colour (bilinear sampling, mipmaps aside).
//
// Order, as the renderer's: clear (solid colour; a sky clears to the background colour), opaque
// meshes with a depth buffer, then sprites and see-through meshes from far to near along the view
// axis (equal depths in the order they were enabled), blended over what is there. Triangles are
// filled by pixel centres with the top-left rule in fixed point, so the two halves of a quad never
// cover a pixel twice.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

class Camera;
class Model;
class Texture;

class CanvasCompositor {
 public:
  // Draws into `target` (its pixels and version change; sizes are the target's own). False when
  // the camera cannot see (no object).
  bool Render(const Camera& camera, Texture& target);

  struct Stats {
    int sprites = 0;
    int meshes = 0;
    std::int64_t pixels = 0;  // pixels written
  };
  const Stats& stats() const { return stats_; }

 private:
  struct Item {
    const Texture* texture = nullptr;
    Color tint = Color::White();
    Vec2 uvScale{1, 1}, uvOffset{0, 0};
    Vec3 corners[4];  // quads: bottom-left, bottom-right, top-right, top-left
    const Model* model = nullptr;
    Mat4 world{1.0f};
    bool transparent = false;
    float depth = 0;  // along the view axis, for sorting
    std::uint64_t sequence = 0;
  };
  struct Vertex {
    Vec4 clip;
    Vec2 uv;
  };
  void Gather(const Camera& camera, const Mat4& viewProj, const Vec3& eye, const Vec3& forward);
  void DrawItem(const Item& item, const Mat4& viewProj);
  void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Item& item);
  // Quads that land on the picture as upright rectangles (paint marks, the canvas base) skip the
  // triangle set-up: pictures sampled 1:1 are copied, others come from a cache of sampled stamps
  // (one per picture, footprint and sub-pixel offset), so ten thousand equal marks sample once.
  bool DrawUprightQuad(const Item& item, const Vec3 pixels[4], float depth);
  const std::vector<std::uint16_t>& Stamp(const Item& item, float x0, float y0, float x1, float y1, int px0, int py0,
                                          int w, int h, const int tint[4]);

  struct StampKey {
    const Texture* texture;
    std::uint64_t version;
    std::uint32_t tint;
    int w, h, fx, fy, sw, sh;  // pixels; sub-pixel offset and footprint in quarter pixels
    float u0, v0, du, dv;
    bool operator==(const StampKey&) const = default;
  };
  struct StampEntry {
    StampKey key;
    std::vector<std::uint16_t> rgba;  // premultiplied colour and alpha
  };
  std::vector<StampEntry> stamps_;  // few distinct marks at a time; searched linearly
  bool opaqueDrawn_ = false;        // the depth buffer holds something
  float nearestOpaque_ = 0;         // the nearest depth an opaque pixel has

  std::vector<Item> items_;
  std::vector<float> depth_;
  std::uint8_t* pixels_ = nullptr;  // rows top to bottom, as Texture::rgba
  int width_ = 0, height_ = 0;
  Vec4 viewport_{0, 0, 1, 1};  // pixels
  Stats stats_;
};

}  // namespace fw
