#include "app/WindowedRun.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <iostream>
#include <thread>

#include "app/ScenarioRunner.h"
#include "app/WindowedGame.h"

namespace fw::app {

int RunWindowed(const Options& o) {
  std::unique_ptr<ScenarioRunner> runner;
  WindowedGame game(o, [&o, &runner](Engine& engine) {
    runner = std::make_unique<ScenarioRunner>(engine, std::cout);
    return runner->RunFile(o.script, o.scene);
  });
  if (!game.Start()) {
    int status = game.status();
    // Where the scenario's regions lie on the picture, for the screenshot checker.
    if (runner && game.screenshotSaved() && !runner->regions().empty()) {
      std::filesystem::path layout = o.screenshot;
      layout += ".layout";
      if (!runner->WriteRegions(layout)) status = 1;
    }
    runner.reset();  // before the engine it drives goes
    return status;
  }
  while (game.Frame()) {
    // In the background nothing is drawn and no game time passes.
    if (game.paused()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return game.status();
}

}  // namespace fw::app
