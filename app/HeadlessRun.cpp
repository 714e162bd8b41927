#include "app/HeadlessRun.h"

#include <fstream>
#include <iostream>

#include "app/AutoplayRun.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/StateDump.h"

namespace fw::app {

int RunHeadless(const Options& o) {
  EngineConfig cfg = EngineConfigFor(o, true);
  Engine engine(cfg);
  if (ReportStartupError(engine)) return 2;
  PlatformOptions platform;
  platform.dataDir = cfg.dataDir;
  Platform::Install(engine, platform);

  if (o.autoplay) return RunAutoplay(engine, o, std::cout);

  if (!o.script.empty()) {
    ScenarioRunner runner(engine, std::cout);
    return runner.RunFile(o.script, o.scene);
  }

  std::string scene = o.scene;
  if (scene.empty()) {
    auto first = engine.scenes().SceneNameAt(0);
    if (!first) {
      std::cerr << "fourwalls: the scene list (scenes/index.json) is empty\n";
      return 2;
    }
    scene = *first;
  }
  LoadResult r = engine.scenes().LoadSceneNow(scene);
  if (!r.ok) {
    std::cerr << "fourwalls: " << r.error << "\n";
    return 2;
  }
  const int frames = o.frames >= 0 ? o.frames : 600;
  for (int i = 0; i < frames && !engine.quitRequested(); ++i) engine.Step();
  if (!engine.scenes().lastError().empty()) {
    std::cerr << "fourwalls: " << engine.scenes().lastError() << "\n";
    return 2;
  }
  if (!o.dumpState.empty()) {
    std::ofstream out(o.dumpState);
    if (!out) {
      std::cerr << "fourwalls: cannot write " << o.dumpState << "\n";
      return 1;
    }
    out << DumpScene(engine.scenes().active()).dump(2) << "\n";
  }
  engine.Quit();
  std::cout << "ran " << frames << " frames of scene " << scene << " (" << engine.time().time << " game seconds)\n";
  return 0;
}

}  // namespace fw::app
