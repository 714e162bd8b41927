// The windowed game: the SDL window with sound, mouse, touch and keys, stepped with real frame
// time (or, with --screenshot FILE, on the headless clock for --frames frames, the last one saved as
// a PNG), with the autoplay bot when asked. Its host drives the frames: the native run loops over
// Frame(); a browser page calls Frame() from its frame callback (a page may not block).
#pragma once

#include <functional>
#include <memory>

#include "app/Options.h"

namespace fw {
class Engine;
}
namespace fw::render {
class Renderer;
class Window;
struct WindowSettings;
}  // namespace fw::render

namespace fw::app {

class WindowedGame {
 public:
  // Runs --script in the window for a screenshot; returns the scenario's exit status.
  using ScenarioHook = std::function<int(Engine&)>;

  explicit WindowedGame(const Options& options, ScenarioHook scenario = {});
  ~WindowedGame();
  WindowedGame(const WindowedGame&) = delete;
  WindowedGame& operator=(const WindowedGame&) = delete;

  // Opens the window (with `settings`, else the defaults) and loads the first scene. False when
  // the run is already over: it could not start, or a screenshot scenario ran; status() says how.
  bool Start(const render::WindowSettings* settings = nullptr);
  // One frame: input, the engine step, the picture. False once the run has ended.
  bool Frame();
  // The process exit status once the run is over (see RunWindowed).
  int status() const;
  bool paused() const;  // in the background: Frame() does nothing
  bool screenshotSaved() const;
  Engine& engine();
  render::Window& window();
  render::Renderer& renderer();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace fw::app
