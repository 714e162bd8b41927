#include "app/WindowedRun.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "app/ScenarioRunner.h"
#include "app/WindowedGame.h"

namespace fw::app {

int RunWindowed(const Options& o) {
  WindowedGame game(o, [&o](Engine& engine) {
    ScenarioRunner runner(engine, std::cout);
    return runner.RunFile(o.script, o.scene);
  });
  if (!game.Start()) return game.status();
  while (game.Frame()) {
    // In the background nothing is drawn and no game time passes.
    if (game.paused()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return game.status();
}

}  // namespace fw::app
