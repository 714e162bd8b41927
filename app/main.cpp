// fourwalls: the game's executable. Windowed by default; --headless runs the same scenes on a fixed
// clock for tests, the autoplay bot, simulations and benchmarks.
#include <iostream>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "engine/core/Log.h"
#ifdef FW_WINDOWED
#include "app/WindowedRun.h"
#endif

int main(int argc, char** argv) {
  int exitCode = 0;
  auto options = fw::app::ParseOptions(argc, argv, &exitCode);
  if (!options) return exitCode;
  fw::Log::SetConsoleLevel(options->verbose ? fw::LogLevel::Debug : fw::LogLevel::Warning);
  if (!options->headless) {
#ifdef FW_WINDOWED
    return fw::app::RunWindowed(*options);
#else
    std::cerr << "fourwalls: the windowed front-end is not built into this binary; use --headless\n";
    return 1;
#endif
  }
  return fw::app::RunHeadless(*options);
}
