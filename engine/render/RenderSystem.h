// The drawing step of the windowed frame (Engine::Step, step 9): cameras that draw into render
// textures draw into their framebuffers, then the scene extractor reads the live scenes into a
// RenderFrame, the simulated ad's placeholder goes on top when an ad is on screen,
// and the renderer draws it all into the window's back buffer. Presenting is left to the caller,
// so a screenshot can read the finished frame first.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/render/AdPlaceholder.h"
#include "engine/render/FrameTimes.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/SceneExtractor.h"

namespace fw::render {

class Renderer;
class Window;

class RenderSystem : public EngineSystem {
 public:
  RenderSystem(Renderer& renderer, Window& window);
  ~RenderSystem() override;

  // Tells the engine's Screen (which the UI kit and cameras read) the window's size in pixels, and keeps the display
  // awake when the game asks for it. The app calls it before each step: the UI routes this
  // frame's touches before this system's own frame-begin hook would run.
  void SyncScreen();

  void OnFrameBegin() override;
  void OnRender() override;
  // After every other service's render hook, so nothing changes the scene behind the picture.
  int Order() const override { return 3000; }

  // Window points (InputEvent positions) to virtual UI units, as the last frame was drawn.
  glm::vec2 ToVirtual(glm::vec2 windowPoint) const;
  // Window points to screen pixels with the origin at the bottom-left (the engine's Screen).
  glm::vec2 ToScreen(glm::vec2 windowPoint) const;

  // Routes a touch to the ad placeholder while an ad is on screen; true when it was taken (the
  // game must not see it). A completed tap on its close button closes the ad.
  bool TakeTouch(InputEventType phase, glm::vec2 windowPoint);
  // Escape / back: closes an ad on screen; true when there was one.
  bool Back();

  void ShowFrameTimes(bool on) { showTimes_ = on; }
  bool FrameTimesShown() const { return showTimes_; }
  // The app reports each frame's outer timings; the render step's own come from OnRender.
  void AddFrameTimes(double frameMs, double stepMs, double presentMs);
  FrameTimes& times() { return times_; }

  const RenderFrame& frame() const { return frame_; }
  SceneExtractor& extractor() { return extractor_; }
  double lastExtractMs() const { return extractMs_; }
  double lastDrawMs() const { return drawMs_; }

 private:
  Renderer& renderer_;
  Window& window_;
  SceneExtractor extractor_;
  GlRenderTargets targets_;  // after the extractor, which it redirects textures in
  AdPlaceholder ad_;
  RenderFrame frame_;
  FrameTimes times_;
  bool showTimes_ = false;
  bool adShown_ = false;
  double extractMs_ = 0.0;
  double drawMs_ = 0.0;
};

}  // namespace fw::render
