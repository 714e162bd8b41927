// The windowed run: the game in an SDL window with sound, mouse, touch and keys, stepped with real
// frame time until the window closes (or for --frames frames, for measurements) — or, with
// --screenshot FILE, --frames frames (default 180) on the headless clock, the last one saved as a PNG.
// With --autoplay the bot plays the battle (the scene unless --scene names another) for as long as
// the run lasts.
#pragma once

#include <memory>

#include "app/Options.h"

namespace fw {
class Engine;
}
namespace fw::render {
class Window;
struct WindowSettings;
}  // namespace fw::render

namespace fw::app {

// A windowed run as an object whose frames its host drives: the native run loops over Frame(); a
// browser calls Frame() from its frame callback (a page may not block).
class WindowedGame {
 public:
  explicit WindowedGame(const Options& options);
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
  Engine& engine();
  render::Window& window();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Returns the process exit status: 0 done, 1 no window could be opened (or the screenshot could
// not be written), 2 bad content.
int RunWindowed(const Options& options);

}  // namespace fw::app
