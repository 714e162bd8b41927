/*
 * Brings up a window, a renderer and an engine in that order, loads the battle scene, and then
 * times single frames of it. Each later stage uses the earlier ones, so a failure on the way
 * returns null and the half-built object cleans up through its destructor.
 */
#include "tests/support/WindowedBattle.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"

namespace fw::test {

std::unique_ptr<WindowedBattle> WindowedBattle::Open(const char* tool, int* exitCode,
                                                     const std::function<void()>& beforeLoad, int msaaSamples) {
  Log::SetConsoleLevel(LogLevel::Error);
  auto b = std::unique_ptr<WindowedBattle>(new WindowedBattle());
  render::WindowSettings ws;
  ws.vsync = false;
  ws.frameCap = 0;
  if (msaaSamples >= 0) ws.msaaSamples = msaaSamples;
  std::string error;
  b->window = render::Window::Create(ws, error);
  // Tried only once the window exists, so the error printed below belongs to the step that failed.
  if (b->window) b->renderer = render::Renderer::Create({}, error);
  if (!b->window || !b->renderer) {
    std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
    *exitCode = 1;
    return nullptr;
  }
  b->engine = std::make_unique<Engine>(EngineConfig{});
  Platform::Install(*b->engine, {});
  b->view = &b->engine->AddSystem<render::RenderSystem>(*b->renderer, *b->window);
  // Set before beforeLoad runs, so a tool can still override it there.
  Prefs::SetInt("IsTutorial", 0);
  if (beforeLoad) beforeLoad();
  if (!b->engine->scenes().LoadSceneNow("Battle").ok) {
    std::fprintf(stderr, "%s: the battle scene does not load\n", tool);
    *exitCode = 2;
    return nullptr;
  }
  b->view->SyncScreen();
  b->engine->Step();
  return b;
}

WindowedBattle::~WindowedBattle() {
  // The engine is null here when Open gave up at the window or renderer.
  if (engine) engine->Quit();
  // The engine (and its render system) goes before the renderer and window it draws with.
  engine.reset();
}

WindowedBattle::FrameTimes WindowedBattle::RunFrame() {
  using Clock = std::chrono::steady_clock;
  FrameTimes f;
  const Clock::time_point start = Clock::now();
  view->SyncScreen();
  engine->Step();
  const Clock::time_point stepped = Clock::now();
  window->Present();
  // Step already contains extract and draw: with step 5, draw 2 and present 1, total() is 6, not
  // 8.
  f.step = Ms(stepped - start);
  f.present = Ms(Clock::now() - stepped);
  f.extract = view->lastExtractMs();
  f.draw = view->lastDrawMs();
  return f;
}

}  // namespace fw::test
