// Headless runs: a scene for N frames, a scenario file, or the autoplay bot over several levels.
#pragma once

#include "app/Options.h"

namespace fw::app {

// Returns the process exit status: 0 done, 1 a scenario expectation failed, 2 bad content.
int RunHeadless(const Options& options);

}  // namespace fw::app
