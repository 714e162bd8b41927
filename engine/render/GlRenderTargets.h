// The windowed render-target backend: every camera that draws into a RenderTexture draws into an
// OpenGL framebuffer of that size, before the main frame, and materials that show the render
// texture's colour show the framebuffer's colour texture. Reads (RenderTargets::ReadPixels) draw the
// target's cameras again at that moment and read the framebuffer back, so what game code reads is
// what the cameras see now; the screen is read from the back buffer as last drawn.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/camera/RenderTargets.h"
#include "engine/render/RenderFrame.h"

namespace fw::render {

class Renderer;
class SceneExtractor;
class Window;

class GlRenderTargets : public RenderTargetBackend {
 public:
  GlRenderTargets(Renderer& renderer, SceneExtractor& extractor, Window& window);
  ~GlRenderTargets() override;
  GlRenderTargets(const GlRenderTargets&) = delete;
  GlRenderTargets& operator=(const GlRenderTargets&) = delete;

  // Draws every render-texture camera (lowest depth first). Called by the render step before the
  // main frame, which then shows the results.
  void DrawAll();

  bool Render(RenderTexture& target) override;
  bool ReadScreen(Texture& out) override;

 private:
  struct Target {
    std::weak_ptr<RenderTexture> source;
    const Texture* color = nullptr;  // the colour texture materials show
    int texture = 0;                 // renderer's texture id
    unsigned fbo = 0, depth = 0;
    int width = 0, height = 0;
  };
  Target* TargetFor(const std::shared_ptr<RenderTexture>& rt);
  void Free(Target& t);
  void DrawCameras(const RenderTexture& rt, Target& t);

  Renderer& renderer_;
  SceneExtractor& extractor_;
  Window& window_;
  RenderFrame frame_;
  std::unordered_map<const RenderTexture*, Target> targets_;
};

}  // namespace fw::render
