// Command-line options of the fourwalls executable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fw {
struct EngineConfig;
class Engine;
class DataFolderLock;
}  // namespace fw

namespace fw::app {

struct Options {
  bool headless = false;
  std::string scene;  // empty: the first scene of the scene list
  int frames = -1;    // headless: frames to run (-1: until the scene quits, with autoplay)
  std::uint64_t seed = 1;
  std::filesystem::path dataDir;  // empty: the default data folder
  std::filesystem::path assetsDir;
  std::filesystem::path dumpState;
  std::filesystem::path script;
  bool autoplay = false;
  int levels = 1;
  std::filesystem::path report;
  std::filesystem::path screenshot;
  std::filesystem::path trace;  // one JSON line per outside effect of the run
  bool verbose = false;
  std::string timeSource;  // network-time address for this run; "none": offline; empty: by run kind
  std::string mic;         // --mic: a WAV file the microphone hears instead of the device ("none": no microphone)
  std::string language;    // --lang: the player's language instead of the system's ("en", "ru")
};

// Parses argv. On --help or --version it prints and returns an exit code through `exitCode`; on bad
// arguments (a value out of range, a conflicting combination) it writes what is wrong to `err` and
// sets exit code 2.
std::optional<Options> ParseOptions(int argc, char** argv, int* exitCode);
std::optional<Options> ParseOptions(int argc, char** argv, int* exitCode, std::ostream& err);

// Outside text (a name from the command line, a parser's excerpt of a file) as it may appear in a
// message: control characters and bytes that are not UTF-8 become \xNN, so a message never carries
// raw binary to the terminal.
std::string Printable(std::string_view text);

// Takes the exclusive lock on the run's data folder, held until `lock` goes. Returns "" when the run
// may go on, else the message that another process holds the folder (the run ends with status 1). A
// folder that cannot be locked at all (read-only) is only warned about: the store decides then.
std::string LockDataFolder(const EngineConfig& config, std::unique_ptr<DataFolderLock>* lock);

// The engine settings of a run (seed, folders), the same windowed and headless.
EngineConfig EngineConfigFor(const Options& options, bool headless);
// A content error met while the engine started (the scene list): printed; true when there was one.
bool ReportStartupError(Engine& engine);
// Opens the run's trace file when --trace names one; prints why and returns false when it cannot
// be written.
bool OpenTrace(Engine& engine, const Options& options);
// --dump-state: opened before the run (a path that cannot be written is a bad argument, not lost
// work; false after saying so), written with the active scene's state when the run ends.
bool OpenDump(const Options& options, std::ofstream& dump);
void WriteDump(Engine& engine, std::ofstream& dump);
// Points network time at --time-source ("none": no address). Without the option a run that must be
// repeatable (headless, screenshots) has no time source and a played windowed run uses the setting.
// Call after the engine exists (its teardown clears this).
void ApplyTimeSource(const Options& options, bool repeatableRun);
// Loads the run's first scene: `scene`, or the first of the scene list when empty. Prints why and
// returns false when it cannot be loaded (the run then ends with status 2).
bool LoadStartScene(Engine& engine, const std::string& scene);

}  // namespace fw::app
