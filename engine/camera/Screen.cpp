/*
 * Keeps the screen size and sleep timeout in one file-level state that the static accessors read
 * and write, and that an engine static reset puts back to the defaults.
 */
#include "engine/camera/Screen.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace fw {
namespace {

struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  int sleepTimeout = Screen::kSystemSetting;
};
ScreenState gScreen;
// The comma expression registers the reset during static initialisation; the bool exists only to
// run it.
[[maybe_unused]] const bool kReset = (Engine::RegisterStaticReset([] { gScreen = {}; }), true);

}  // namespace

int Screen::width() { return gScreen.width; }
int Screen::height() { return gScreen.height; }

void Screen::SetResolution(int width, int height) {
  gScreen.width = std::max(width, 1);
  gScreen.height = std::max(height, 1);
}

int Screen::sleepTimeout() { return gScreen.sleepTimeout; }
void Screen::SetSleepTimeout(int value) { gScreen.sleepTimeout = value; }

}  // namespace fw
