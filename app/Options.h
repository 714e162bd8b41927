// Command-line options of the fourwalls executable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace fw {
struct EngineConfig;
class Engine;
}  // namespace fw

namespace fw::app {

struct Options {
  bool headless = false;
  std::string scene;            // empty: the first scene of the scene list
  int frames = -1;              // headless: frames to run (-1: until the scene quits, with autoplay)
  std::uint64_t seed = 1;
  std::filesystem::path dataDir;  // empty: the default data folder
  std::filesystem::path assetsDir;
  std::filesystem::path dumpState;
  std::filesystem::path script;
  bool autoplay = false;
  int levels = 1;
  std::filesystem::path report;
  std::filesystem::path screenshot;
  bool verbose = false;
};

// Parses argv. On --help or --version it prints and returns an exit code through `exitCode`; on bad
// arguments it prints the usage and sets exit code 2.
std::optional<Options> ParseOptions(int argc, char** argv, int* exitCode);

// The engine settings of a run (seed, folders), the same windowed and headless.
EngineConfig EngineConfigFor(const Options& options, bool headless);
// A content error met while the engine started (the scene list): printed; true when there was one.
bool ReportStartupError(Engine& engine);
// Loads the run's first scene: `scene`, or the first of the scene list when empty. Prints why and
// returns false when it cannot be loaded (the run then ends with status 2).
bool LoadStartScene(Engine& engine, const std::string& scene);

}  // namespace fw::app
