// Draws a RenderFrame with OpenGL 3.3 core: sky gradient, lit meshes with an optional directional
// shadow map, transparent meshes back to front, ribbons, billboards and world text, then the UI in
// the virtual portrait screen (sprites with fill, tint, clip; text from baked glyph atlases).
// Owns every GL object it makes: built-in meshes, meshes and textures created through it (by id),
// font atlases. Needs the window's GL context current for its whole life.
//
// World pass order: opaque meshes (grouped into instanced calls, front to back: DrawOrder), the sky
// where they left the screen uncovered, transparent meshes (far to near), ribbons, billboards (far to
// near), world texts. The UI follows in ascending `order` (see UiQuad). An opaque built-in shape
// that is small on screen (a perspective view, under about 40 pixels across) draws with its coarse
// mesh, the one the shadow pass uses, and under about 16 pixels with its tiny one (as a caster does
// that is small in the shadow map). Closed built-ins cast with their front faces only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Font.h"
#include "engine/render/GpuResources.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/TextLayout.h"
#include "engine/render/VirtualScreen.h"

namespace fw::render {

struct RendererSettings {
  std::string fontPath = kDefaultFontPath;
  glm::vec2 virtualScreen = VirtualScreen::kDefaultReference;
  int shadowMapSize = 2048;
  int worldTextPixelHeight = 64;  // atlas size used for text in the world
};

class Renderer : public GpuResources {
 public:
  // Null with `error` set when the shaders do not build (no usable GL 3.3 context). A missing font
  // is not fatal: it is logged and text is skipped.
  static std::unique_ptr<Renderer> Create(const RendererSettings& settings, std::string& error);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Textures from RGBA8 pixels, rows top to bottom. Ids start at 1; 0 means "plain white".
  int CreateTexture(int width, int height, const std::vector<std::uint8_t>& rgba,
                    const TextureSettings& settings, const std::string& name) override;
  int CreateTexture(int width, int height, const std::vector<std::uint8_t>& rgba) {
    return CreateTexture(width, height, rgba, {}, "");
  }
  // From a PNG file; 0 (logged) when it cannot be read. Named after the path.
  int LoadTexture(const std::string& pngPath, const TextureSettings& settings = {});
  bool UpdateTexture(int id, int width, int height, const std::vector<std::uint8_t>& rgba) override;
  void DestroyTexture(int id) override;
  int FindTexture(const std::string& name) const;  // 0 when unknown
  // The OpenGL name of a texture made here (render targets attach it to a framebuffer); 0 when unknown.
  unsigned GlTexture(int id) const;
  glm::ivec2 TextureSize(int id) const;

  // Small models from data; ids start at 1 (MeshDraw::model), 0 means "use the built-in shape".
  int CreateMesh(const MeshData& mesh, const std::string& name) override;
  int CreateMesh(const MeshData& mesh) { return CreateMesh(mesh, ""); }
  void DestroyMesh(int id) override;
  int FindMesh(const std::string& name) const;

  // Draws into the current framebuffer of `drawableSize` pixels. Does not swap. The virtual screen
  // (UI layout and hit tests) follows only draws into the window's own framebuffer.
  void Draw(const RenderFrame& frame, glm::ivec2 drawableSize);
  const FrameStats& Stats() const;
  // The virtual screen as the last Draw mapped it (for UI hit tests and layout).
  const VirtualScreen& Screen() const;

  // Lays UI text out exactly as Draw would (for the UI kit to measure). Empty without a font.
  TextLayout LayoutUiText(const UiText& text);
  // A line block drawn on top of everything in the visible rect's top-left corner (frame-time
  // overlay); empty = none. Copied into the renderer's own buffer, reusing its memory.
  void SetOverlay(std::string_view text);

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

}  // namespace fw::render
