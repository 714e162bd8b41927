/*
 * Carries one windowless run from parsed options to an exit status. The folder lock, the dump file
 * and the engine come first, then the platform, time source, language and microphone. Control then
 * passes to one of three drivers: the bot, a scenario file, or the plain frame loop at the end.
 */
#include "app/HeadlessRun.h"

#include <fstream>
#include <iostream>

#include "app/AutoplayRun.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Microphone.h"
#include "engine/device/SystemLanguage.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/StateDump.h"

namespace fw::app {

int RunHeadless(const Options& o) {
  EngineConfig cfg = EngineConfigFor(o, true);
  // Declared before the engine, so it is destroyed after it: the folder stays locked until the
  // engine's teardown is over.
  std::unique_ptr<DataFolderLock> lock;
  if (std::string busy = LockDataFolder(cfg, &lock); !busy.empty()) {
    std::cerr << "fourwalls: " << busy << "\n";
    return 1;
  }
  std::ofstream dump;
  if (!OpenDump(o, dump)) return 2;
  Engine engine(cfg);
  if (ReportStartupError(engine) || !OpenTrace(engine, o)) return 2;
  PlatformOptions platform;
  platform.dataDir = cfg.dataDir;
  Platform::Install(engine, platform);
  ApplyTimeSource(o, true);
  if (!o.language.empty()) SystemLanguage::SetOverride(o.language);
  if (std::string error; !ScriptedMicrophone::DefaultDevice().Configure(o.mic, &error)) {
    std::cerr << "fourwalls: " << error << "\n";
    return 2;
  }

  if (o.autoplay) return RunAutoplay(engine, o, std::cout);

  if (!o.script.empty()) {
    ScenarioRunner runner(engine, std::cout);
    return runner.RunFile(o.script, o.scene);
  }

  if (!LoadStartScene(engine, o.scene)) return 2;
  // Without --frames the run lasts 600 frames; --frames 0 counts as given and steps none.
  const int frames = o.frames >= 0 ? o.frames : 600;
  for (int i = 0; i < frames && !engine.quitRequested(); ++i) engine.Step();
  if (ReportStartupError(engine)) return 2;  // a scene switch during the run failed
  WriteDump(engine, dump);
  engine.Quit();
  std::cout << "ran " << frames << " frames of scene " << engine.scenes().active().name() << " (" << engine.time().time
            << " game seconds)\n";
  return 0;
}

}  // namespace fw::app
