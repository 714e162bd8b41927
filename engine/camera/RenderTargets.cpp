/*
 * Turns camera output into pixel buffers that callers can read back. ReadPixels and Capture first
 * ask the current backend to draw, then copy from the texture it filled, so a read triggers a
 * Render or ReadScreen call. The CPU backend collects the enabled cameras for that target, sorts
 * them by depth and draws them in turn into one texture, later ones over earlier ones.
 */
#include "engine/camera/RenderTargets.h"

#include <algorithm>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/CanvasCompositor.h"
#include "engine/camera/Screen.h"

namespace fw {
namespace {

CpuRenderTargets gCpu;
RenderTargetBackend* gBackend = nullptr;

// Enabled cameras that draw into `target` (null: the screen), lowest depth first.
std::vector<const Camera*> CamerasOf(const RenderTexture* target) {
  std::vector<const Camera*> out;
  for (const Camera* c : Camera::allCameras()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->targetTexture.get() == target) out.push_back(c);
  }
  // Stable, so cameras of equal depth keep their order in allCameras() and overlap the same way
  // each time.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

}  // namespace

bool CpuRenderTargets::Render(RenderTexture& target) {
  const std::shared_ptr<Texture>& tex = target.texture();
  CanvasCompositor compositor;
  bool any = false;
  // Render stands left of || so that it still runs for later cameras once one has succeeded.
  for (const Camera* c : CamerasOf(&target)) any = compositor.Render(*c, *tex) || any;
  return any;
}

bool CpuRenderTargets::ReadScreen(Texture& out) {
  if (out.width() != Screen::width() || out.height() != Screen::height()) {
    if (!out.Reinitialize(Screen::width(), Screen::height())) return false;
  }
  // Camera rects may leave parts uncovered; those stay black, and with no cameras the result is a
  // black picture and still true.
  out.Fill(Color::Black());
  CanvasCompositor compositor;
  for (const Camera* c : CamerasOf(nullptr)) compositor.Render(*c, out);
  return true;
}

void RenderTargets::Install(RenderTargetBackend* backend) { gBackend = backend; }
RenderTargetBackend& RenderTargets::Backend() { return gBackend ? *gBackend : gCpu; }

int RenderTargets::ReadPixels(Texture& dest, PixelRect source, int destX, int destY) {
  Texture screen;
  const Texture* from = nullptr;
  if (RenderTexture* active = RenderTexture::active()) {
    if (!Backend().Render(*active)) return 0;
    from = active->texture().get();
  } else {
    if (!Backend().ReadScreen(screen)) return 0;
    from = &screen;
  }
  // Clip the source to the picture, then the destination to `dest`, moving the other with it.
  int sx = source.x, sy = source.y, w = source.width, h = source.height;
  // With x = -10, width 30 and destX 0, this leaves w = 20, sx = 0 and destX = 10, so each pixel
  // keeps its place.
  if (sx < 0) {
    w += sx;
    destX -= sx;
    sx = 0;
  }
  if (sy < 0) {
    h += sy;
    destY -= sy;
    sy = 0;
  }
  w = std::min(w, from->width() - sx);
  h = std::min(h, from->height() - sy);
  // sx grows by what w loses, so sx + w stays within the picture width clipped above.
  if (destX < 0) {
    w += destX;
    sx -= destX;
    destX = 0;
  }
  if (destY < 0) {
    h += destY;
    sy -= destY;
    destY = 0;
  }
  w = std::min(w, dest.width() - destX);
  h = std::min(h, dest.height() - destY);
  // Clipping can drive either size negative, so this must precede the casts to size_t below.
  if (w <= 0 || h <= 0) return 0;
  const std::vector<std::uint8_t>& src = from->rgba();
  std::vector<std::uint8_t>& dst = dest.mutableRgba();
  const auto fw = static_cast<std::size_t>(from->width()), dw = static_cast<std::size_t>(dest.width());
  for (int row = 0; row < h; ++row) {
    // Rows from the bottom; the buffers hold them top first.
    const std::size_t s =
        (static_cast<std::size_t>(from->height() - 1 - (sy + row)) * fw + static_cast<std::size_t>(sx)) * 4;
    const std::size_t d =
        (static_cast<std::size_t>(dest.height() - 1 - (destY + row)) * dw + static_cast<std::size_t>(destX)) * 4;
    std::copy_n(src.begin() + static_cast<std::ptrdiff_t>(s), static_cast<std::size_t>(w) * 4,
                dst.begin() + static_cast<std::ptrdiff_t>(d));
  }
  return w * h;
}

std::shared_ptr<Texture> RenderTargets::Capture(RenderTexture* target) {
  auto out = std::make_shared<Texture>();
  if (target) {
    if (!Backend().Render(*target)) return nullptr;
    // Copied so that later draws into the target leave the returned picture unchanged.
    const Texture& tex = *target->texture();
    *out = tex;
    out->Apply();
    return out;
  }
  if (!Backend().ReadScreen(*out)) return nullptr;
  out->Apply();
  return out;
}

}  // namespace fw
