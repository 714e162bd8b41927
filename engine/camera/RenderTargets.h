// Pictures made by cameras, read back by game code: the pixels of a render texture (what the canvas
// camera painted) and of the screen (screenshots).
//
// Who draws them is a backend. The default draws on the CPU with the CanvasCompositor, each time a
// reader asks, so headless runs and tests get deterministic pictures and idle frames cost nothing.
// The windowed front-end installs its OpenGL backend at start (framebuffer objects; the screen as
// last drawn) and puts the default back at the end, the same pattern as the other device services.
//
// ReadPixels follows the common engines' Texture2D.ReadPixels: it reads from the active render
// texture (RenderTexture::active), or the screen when none is active. Rectangles are pixels from the
// bottom-left; the part of `source` outside the picture, and the part that would land outside
// `dest`, is left out (an oversized rectangle is clipped, never read out of bounds).
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/gfx/RenderTexture.h"
#include "engine/gfx/Texture.h"

namespace fw {

class Camera;

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class RenderTargetBackend {
 public:
  virtual ~RenderTargetBackend() = default;
  // Brings `target`'s colour texture up to date with what its cameras see now (drawn in ascending
  // depth). False when nothing could be drawn.
  virtual bool Render(RenderTexture& target) = 0;
  // The screen as the player sees it, Screen::width() × Screen::height(). False when unavailable.
  virtual bool ReadScreen(Texture& out) = 0;
};

// The CPU backend: every enabled camera that targets the texture (or, for the screen, every camera
// without a target, each in its rect) through the CanvasCompositor.
class CpuRenderTargets : public RenderTargetBackend {
 public:
  bool Render(RenderTexture& target) override;
  bool ReadScreen(Texture& out) override;
};

class RenderTargets {
 public:
  // The device stays owned by the caller; nullptr goes back to the CPU backend.
  static void Install(RenderTargetBackend* backend);
  static RenderTargetBackend& Backend();

  // Copies `source` of the active render texture (or of the screen) into `dest` at (destX, destY).
  // Returns the number of pixels copied; dest is not applied (call Apply, as the common engines).
  static int ReadPixels(Texture& dest, PixelRect source, int destX, int destY);
  // The whole picture of a render texture, or of the screen (target null), as a new texture.
  static std::shared_ptr<Texture> Capture(RenderTexture* target);
};

}  // namespace fw
