#include "app/Options.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"

namespace fw::app {

std::optional<Options> ParseOptions(int argc, char** argv, int* exitCode) {
  Options o;
  CLI::App cli{"fourwalls: defend the four-walled tower by swiping over the mobs."};
  cli.set_version_flag("--version", std::string("fourwalls ") + FW_VERSION);
  cli.add_flag("--headless", o.headless, "Run without a window or audio device, on a fixed 60 fps clock");
  cli.add_option("--scene", o.scene, "Scene to start in (default: the first scene)");
  cli.add_option("--frames", o.frames, "Headless: number of frames to run")->check(CLI::NonNegativeNumber);
  cli.add_option("--seed", o.seed, "Seed of the random source (headless runs are deterministic for a seed)");
  cli.add_option("--data-dir", o.dataDir, "Folder for saves, event logs and crash logs");
  cli.add_option("--assets", o.assetsDir, "Designer data folder (default: the project's data/)")->check(CLI::ExistingDirectory);
  cli.add_option("--dump-state", o.dumpState, "Headless: write the scene state as JSON at the end");
  cli.add_option("--script", o.script, "Headless: run a scenario file (JSON steps)")->check(CLI::ExistingFile);
  cli.add_flag("--autoplay", o.autoplay, "Let the autoplay bot play");
  cli.add_option("--levels", o.levels, "Autoplay: number of levels to play")->check(CLI::PositiveNumber);
  cli.add_option("--report", o.report, "Autoplay: write the level results as JSON");
  cli.add_option("--screenshot", o.screenshot, "Windowed: render --frames frames and save a PNG");
  cli.add_flag("-v,--verbose", o.verbose, "Print debug log lines");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    *exitCode = cli.exit(e);
    return std::nullopt;
  } catch (const CLI::CallForVersion& e) {
    *exitCode = cli.exit(e);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    cli.exit(e);
    std::cerr << cli.help();
    *exitCode = 2;
    return std::nullopt;
  }
  if (!o.headless && (!o.script.empty() || !o.dumpState.empty()) && o.screenshot.empty()) o.headless = true;
  *exitCode = 0;
  return o;
}

EngineConfig EngineConfigFor(const Options& o, bool headless) {
  EngineConfig cfg;
  cfg.headless = headless;
  cfg.seed = o.seed;
  cfg.assetsDir = o.assetsDir;
  cfg.dataDir = o.dataDir.empty() ? Platform::DefaultDataDir() : o.dataDir;
  return cfg;
}

bool ReportStartupError(Engine& engine) {
  if (engine.scenes().lastError().empty()) return false;
  std::cerr << "fourwalls: " << engine.scenes().lastError() << "\n";
  return true;
}

bool LoadStartScene(Engine& engine, const std::string& scene) {
  std::string name = scene;
  if (name.empty()) {
    auto first = engine.scenes().SceneNameAt(0);
    if (!first) {
      std::cerr << "fourwalls: the scene list (scenes/index.json) is empty\n";
      return false;
    }
    name = *first;
  }
  LoadResult r = engine.scenes().LoadSceneNow(name);
  if (!r.ok) std::cerr << "fourwalls: " << r.error << "\n";
  return r.ok;
}

}  // namespace fw::app
