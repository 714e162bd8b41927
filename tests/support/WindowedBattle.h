// The set-up the windowed measuring tools share: an uncapped window without vsync, the renderer, an
// engine with the platform services and the render system, and the battle scene loaded with the
// tutorial off and its first frame run; and one measured frame (step, with its extraction and draw,
// and present).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace fw::test {

class WindowedBattle {
 public:
  // nullptr after printing why, under the tool's name, to stderr; *exitCode is then 1 when the
  // window or the renderer cannot be made and 2 when the battle scene does not load. beforeLoad
  // runs with the services up, before the scene reads its preference keys. msaaSamples: the
  // window's multisampling (the window's default unless given).
  static std::unique_ptr<WindowedBattle> Open(const char* tool, int* exitCode,
                                              const std::function<void()>& beforeLoad = {}, int msaaSamples = -1);
  ~WindowedBattle();

  struct FrameTimes {
    double step = 0;     // ms: the engine step, extraction and draw included
    double present = 0;  // ms
    double extract = 0;  // ms, the render system's share of the step
    double draw = 0;     // ms, likewise
    double total() const { return step + present; }
  };
  // One frame on the engine's fixed clock, drawn and presented.
  FrameTimes RunFrame();

  static double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  }

  std::unique_ptr<render::Window> window;
  std::unique_ptr<render::Renderer> renderer;
  std::unique_ptr<Engine> engine;
  render::RenderSystem* view = nullptr;
};

}  // namespace fw::test
