// The native windowed run: the windowed game until the window closes (or for --frames frames, for
// measurements) — or, with --screenshot FILE, --frames frames (default 180) on the headless clock,
// the last one saved as a PNG. With --autoplay the bot plays the battle (the scene unless --scene
// names another) for as long as the run lasts.
#pragma once

#include "app/Options.h"

namespace fw::app {

// Returns the process exit status: 0 done, 1 no window could be opened (or the screenshot could
// not be written), 2 bad content.
int RunWindowed(const Options& options);

}  // namespace fw::app
