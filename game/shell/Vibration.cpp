/*
 * Forwards static vibration calls to the installed Haptics device, tracing each vibration request
 * before passing it on.
 */
#include "game/shell/Vibration.h"

#include "engine/core/Trace.h"
#include "engine/device/Haptics.h"

namespace fw::game {

// Fetched anew for each call and dereferenced unchecked, so a device must be installed first.
Haptics& Vibration::Device() { return *Haptics::Installed(); }

void Vibration::Vibrate() {
  Trace::Emit("vibration");
  Device().Vibrate();
}

void Vibration::Vibrate(std::int64_t milliseconds) {
  Trace::Emit("vibration", {{"ms", milliseconds}});
  Device().Vibrate(milliseconds);
}

void Vibration::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
  Trace::Emit("vibration", {{"pattern", pattern}, {"repeat", repeat}});
  Device().Vibrate(pattern, repeat);
}

void Vibration::Cancel() { Device().Cancel(); }

}  // namespace fw::game
