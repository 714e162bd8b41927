// Draws a sprite as a flat quad in the world at its object's transform: centred on the object,
// `size` world units wide and high at scale 1, facing −Z (towards a camera that looks along +Z),
// tinted by `color`. The painting tool's marks, decals and cursor are sprite renderers in front of
// an orthographic camera.
//
// Enabled renderers are kept in one list with O(1) removal (destroying ten thousand marks at once
// must not walk the list ten thousand times); `sequence()` gives the order they were enabled in, so
// renderers at the same depth draw in that order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/gfx/Sprite.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class SpriteRenderer : public Component {
 public:
  FW_COMPONENT(SpriteRenderer)
  static void Describe(TypeBuilder<SpriteRenderer>& t);

  Asset<Sprite> sprite;  // none: a plain quad in `color`
  Color color = Color::White();
  Vec2 size{1.0f, 1.0f};
  int sortingOrder = 0;  // among renderers at the same depth, lower first

  // The quad's corners in world space: bottom-left, bottom-right, top-right, top-left.
  void WorldCorners(Vec3 out[4]) const;
  // Texture coordinates of the sprite's region (u0, v0, u1, v1), v up.
  Vec4 UvRect() const;
  std::uint64_t sequence() const { return sequence_; }

  // Enabled renderers, in no particular order.
  static const std::vector<SpriteRenderer*>& All();

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::size_t slot_ = 0;
  std::uint64_t sequence_ = 0;
  bool listed_ = false;
};

}  // namespace fw
