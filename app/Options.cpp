/*
 * Turns the command line into Options and holds the start and end steps that runs share.
 * ParseOptions checks values and combinations before anything is opened; EngineConfigFor,
 * LockDataFolder, OpenDump and OpenTrace then act on the result, and LoadStartScene brings in the
 * first scene. Messages go to the error stream, and outside text in them passes through Printable.
 * The helpers only report success or failure, and the caller picks the exit status.
 */
#include "app/Options.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <limits>

#include <CLI/CLI.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/StateDump.h"
#include "game/economy/InternetTime.h"

namespace fw::app {
namespace {

constexpr std::uint64_t kIntMax = static_cast<std::uint64_t>(std::numeric_limits<int>::max());

// Length of the UTF-8 sequence starting at text[i], or 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t n = 0;
  unsigned min = 0;
  // The lead byte fixes the length n and the smallest code point that needs that length.
  // Continuation bytes (0x80 to 0xBF) and the leads 0xC0 and 0xC1 fall through to 0, as they start
  // no valid sequence.
  if (lead >= 0xC2 && lead <= 0xDF) n = 2, min = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3, min = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4, min = 0x10000;
  else return 0;
  if (i + n > text.size()) return 0;
  // Keeps the payload bits of the lead byte: the mask is 0x1F for n = 2, 0x0F for 3 and 0x07 for
  // 4. For the bytes C3 A9 the lead gives 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
  unsigned code = lead & (0xFFu >> (n + 1));
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  // Refuses overlong forms (E0 80 80 decodes to 0, below the minimum 0x800), values past the end
  // of Unicode, and surrogates, which have no place in UTF-8.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

// Reads a whole decimal number from lo to hi; an error sentence naming the option otherwise.
std::string ReadWhole(const std::string& option, const std::string& text, std::uint64_t lo, std::uint64_t hi,
                      const char* what, std::uint64_t* out) {
  const std::string expected = option + ": expected " + what + ", a whole number from " + std::to_string(lo) + " to " +
                               std::to_string(hi) + ", got \"" + Printable(text) + "\"";
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text has to be consumed: "12x" stops before the end, "-1" and " 5" do not parse as
  // unsigned, and a number over 64 bits sets ec. On failure *out keeps its old value.
  if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) return expected;
  *out = value;
  return {};
}

}  // namespace

// Scans from left to right and copies a valid sequence whole. A byte that starts none is escaped
// alone and the scan moves on by one, so the text after it survives: the bytes 41 FF 42 come out
// as A, \xff, B.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
    } else if (std::size_t n = c >= 0x80 ? Utf8Length(text, i) : 0; n > 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      ++i;
    }
  }
  return out;
}

std::optional<Options> ParseOptions(int argc, char** argv, int* exitCode) {
  return ParseOptions(argc, argv, exitCode, std::cerr);
}

std::optional<Options> ParseOptions(int argc, char** argv, int* exitCode, std::ostream& err) {
  Options o;
  // Taken as text and not as numbers, so that ReadWhole decides what is accepted and its message
  // names the option and the range.
  std::string frames, seed, levels;
  CLI::App cli{"fourwalls: defend the four-walled tower by swiping over the mobs."};
  cli.set_version_flag("--version", std::string("fourwalls ") + FW_VERSION);
  // Paths named on the command line: an empty one would silently mean the working folder.
  const CLI::Validator notEmpty(
      [](std::string& v) { return v.empty() ? std::string("expected a path, got an empty text") : std::string(); },
      "PATH");
  const CLI::Validator existingDir(
      [](std::string& v) {
        // The error_code form does not throw: a path that cannot be examined counts as no folder.
        std::error_code ec;
        return std::filesystem::is_directory(v, ec) ? std::string() : "no folder \"" + Printable(v) + "\"";
      },
      "DIR");
  const CLI::Validator existingFile(
      [](std::string& v) {
        std::error_code ec;
        return std::filesystem::is_regular_file(v, ec) ? std::string() : "no file \"" + Printable(v) + "\"";
      },
      "FILE");
  cli.add_flag("--headless", o.headless, "Run without a window or audio device, on a fixed 60 fps clock");
  cli.add_option("--scene", o.scene, "Scene to start in (default: the first scene)");
  cli.add_option("--frames", frames, "Headless: number of frames to run (0 to 2147483647)")->type_name("N");
  cli.add_option("--seed", seed,
                 "Seed of the random source, 0 to 18446744073709551615 (headless runs are deterministic for a seed)")
      ->type_name("S");
  cli.add_option("--data-dir", o.dataDir, "Folder for saves, event logs and crash logs")->check(notEmpty);
  cli.add_option("--assets", o.assetsDir, "Designer data folder (default: the project's data/)")
      ->check(notEmpty)
      ->check(existingDir);
  cli.add_option("--dump-state", o.dumpState,
                 "Write the scene state as JSON when the run ends (headless, or windowed: after --frames, on closing "
                 "the window or SIGTERM)")
      ->check(notEmpty);
  cli.add_option("--script", o.script, "Run a scenario file (JSON steps): headless, or in the window with --screenshot")
      ->check(notEmpty)
      ->check(existingFile);
  cli.add_flag("--autoplay", o.autoplay, "Let the autoplay bot play");
  CLI::Option* levelsOption =
      cli.add_option("--levels", levels, "Autoplay: number of levels to play (1 to 2147483647)")->type_name("N");
  cli.add_option("--report", o.report, "Autoplay: write the level results as JSON")->check(notEmpty);
  cli.add_option("--screenshot", o.screenshot, "Windowed: render --frames frames and save a PNG")->check(notEmpty);
  cli.add_option("--trace", o.trace, "Write one JSON line per outside effect (sound, vibration, ad, analytics, scene)")
      ->check(notEmpty);
  cli.add_option("--time-source", o.timeSource,
                 "Address whose Date header gives network time (\"none\": offline; default: the setting when played "
                 "windowed, none headless)");
  cli.add_flag("-v,--verbose", o.verbose, "Print debug log lines");
  cli.add_option("--mic", o.mic,
                 "A WAV file the microphone hears, looped, instead of the device (\"none\": no microphone; "
                 "headless default: a tone)")
      ->check(notEmpty);
  cli.add_option("--lang", o.language, "Language of the game's texts instead of the system's (en, ru)")
      ->check(CLI::IsMember({"en", "ru"}));
  // The shared way out for bad arguments: it prints, sets status 2 and yields the empty result, so
  // a caller can return it directly.
  auto refuse = [&](const std::string& message) -> std::optional<Options> {
    err << "fourwalls: " << message << "\nRun with --help for more information.\n";
    *exitCode = 2;
    return std::nullopt;
  };
  try {
    // In CLI11 the help and version signals are themselves ParseErrors, so their handlers have to
    // stand before the general one; otherwise --help would be refused with status 2.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    *exitCode = cli.exit(e);
    return std::nullopt;
  } catch (const CLI::CallForVersion& e) {
    *exitCode = cli.exit(e);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    return refuse(Printable(e.what()));
  }
  std::uint64_t value = 0;
  // Tested by count and not by text, so an option given with an empty value still reaches
  // ReadWhole and is refused, while an absent one keeps the default from Options.
  if (cli.count("--frames") > 0) {
    if (std::string e = ReadWhole("--frames", frames, 0, kIntMax, "the number of frames", &value); !e.empty())
      return refuse(e);
    o.frames = static_cast<int>(value);
  }
  if (cli.count("--seed") > 0) {
    if (std::string e = ReadWhole("--seed", seed, 0, std::numeric_limits<std::uint64_t>::max(), "a seed", &value);
        !e.empty())
      return refuse(e);
    o.seed = value;
  }
  if (levelsOption->count() > 0) {
    if (std::string e = ReadWhole("--levels", levels, 1, kIntMax, "the number of levels", &value); !e.empty())
      return refuse(e);
    o.levels = static_cast<int>(value);
    // Reached only when --levels was given, so the default of one level does not demand
    // --autoplay.
    if (!o.autoplay) return refuse("--levels is the number of levels the autoplay bot plays; it needs --autoplay");
  }
  if (o.autoplay && !o.script.empty())
    return refuse("--script and --autoplay cannot be combined: a run either follows a scenario or lets the bot play");
  // A scenario plays in the window only together with --screenshot; a bare --script becomes a
  // headless run here, so callers should read o.headless after parsing.
  if (!o.headless && !o.script.empty() && o.screenshot.empty()) o.headless = true;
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

std::string LockDataFolder(const EngineConfig& config, std::unique_ptr<DataFolderLock>* lock) {
  std::string error;
  bool heldElsewhere = false;
  *lock = DataFolderLock::Acquire(config.dataDir, &error, &heldElsewhere);
  // A null lock has two meanings: held by another process, which stops the run, or not lockable,
  // which is logged and lets the run go on with *lock empty.
  if (*lock) return {};
  if (heldElsewhere) return Printable(error);
  Log::Warning(error);
  return {};
}

// A played windowed run without the option takes none of the branches, so no override is set.
void ApplyTimeSource(const Options& o, bool repeatableRun) {
  if (o.timeSource == "none") {
    game::InternetTime::SetTimeSourceOverride(std::string());
  } else if (!o.timeSource.empty()) {
    game::InternetTime::SetTimeSourceOverride(o.timeSource);
  } else if (repeatableRun) {
    game::InternetTime::SetTimeSourceOverride(std::string());
  }
}

// Reads the last error without clearing it, so it can be asked again: headless runs call it after
// the engine starts and once more after the frames, to catch a scene switch that failed.
bool ReportStartupError(Engine& engine) {
  if (engine.scenes().lastError().empty()) return false;
  std::cerr << "fourwalls: " << Printable(engine.scenes().lastError()) << "\n";
  return true;
}

bool OpenDump(const Options& o, std::ofstream& dump) {
  if (o.dumpState.empty()) return true;
  // Opening empties an existing file at once, so an earlier dump is gone even if the run stops
  // before WriteDump.
  dump.open(o.dumpState);
  if (dump) return true;
  std::cerr << "fourwalls: --dump-state: cannot write " << Printable(o.dumpState.string()) << "\n";
  return false;
}

void WriteDump(Engine& engine, std::ofstream& dump) {
  // Without --dump-state the stream was never opened, so callers may call this unconditionally.
  if (dump.is_open()) dump << DumpScene(engine.scenes().active()).dump(2) << "\n" << std::flush;
}

bool OpenTrace(Engine& engine, const Options& o) {
  if (o.trace.empty()) return true;
  std::string error;
  if (engine.trace().Open(o.trace, error)) return true;
  std::cerr << "fourwalls: " << error << "\n";
  return false;
}

bool LoadStartScene(Engine& engine, const std::string& scene) {
  std::string name = scene;
  if (name.empty()) {
    auto first = engine.scenes().SceneNameAt(0);
    if (!first) {
      // Looked up only to word the message: a missing scene list and a list without scenes are
      // different mistakes for the person who edits the data.
      const std::filesystem::path index = engine.config().assetsDir / "scenes" / "index.json";
      std::error_code ec;
      if (!std::filesystem::exists(index, ec))
        std::cerr << "fourwalls: " << Printable(index.string())
                  << " is missing: the scene list names the scenes a run starts in\n";
      else std::cerr << "fourwalls: the scene list " << Printable(index.string()) << " names no scene\n";
      return false;
    }
    name = *first;
  }
  LoadResult r = engine.scenes().LoadSceneNow(name);
  if (!r.ok) std::cerr << "fourwalls: " << Printable(r.error) << "\n";
  return r.ok;
}

}  // namespace fw::app
