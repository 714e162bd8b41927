/*
 * Computes world-space quad corners and texture coordinates, and keeps a shared list of enabled
 * renderers in which each one remembers its own index so that it can be removed without a search.
 */
#include "engine/gfx/SpriteRenderer.h"

#include "engine/core/Transform.h"

namespace fw {
namespace {
std::vector<SpriteRenderer*> gRenderers;
std::uint64_t gNextSequence = 1;
}  // namespace

FW_REGISTER_COMPONENT(SpriteRenderer)

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
  t.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("size", &SpriteRenderer::size)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

void SpriteRenderer::WorldCorners(Vec3 out[4]) const {
  const Mat4 m = transform()->localToWorldMatrix();
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  const Vec3 local[4] = {{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}};
  for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(local[i], 1.0f));
}

Vec4 SpriteRenderer::UvRect() const { return sprite ? sprite->UvRect() : Vec4(0, 0, 1, 1); }

const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return gRenderers; }

void SpriteRenderer::OnEnable() {
  if (listed_) return;
  slot_ = gRenderers.size();
  gRenderers.push_back(this);
  // Enabling again takes a fresh number, so the renderer moves behind its equals in draw order.
  sequence_ = gNextSequence++;
  listed_ = true;
}

void SpriteRenderer::OnDisable() {
  if (!listed_) return;
  // Swap with the last one: drawing sorts by depth and sequence, so list order does not matter.
  SpriteRenderer* last = gRenderers.back();
  gRenderers[slot_] = last;
  // With A, B, C in slots 0, 1, 2, disabling A moves C to slot 0. Disabling the last entry just
  // overwrites it with itself.
  last->slot_ = slot_;
  gRenderers.pop_back();
  listed_ = false;
}

}  // namespace fw
