/*
 * Turns each vibration request into one debug log line carrying its duration, or the pattern's
 * step count and repeat value, then returns; nothing is kept, so no call depends on an earlier
 * one.
 */
#include "engine/device/Haptics.h"

#include <string>

#include "engine/core/Log.h"

namespace fw {

void LoggedHaptics::Vibrate() { Log::Debug("Vibration: default pulse (no vibrator on this device)"); }

void LoggedHaptics::Vibrate(std::int64_t milliseconds) {
  Log::Debug("Vibration: " + std::to_string(milliseconds) + " ms (no vibrator on this device)");
}

void LoggedHaptics::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
  Log::Debug("Vibration: pattern of " + std::to_string(pattern.size()) + " steps, repeat " + std::to_string(repeat) +
             " (no vibrator on this device)");
}

void LoggedHaptics::Cancel() { Log::Debug("Vibration: cancel (no vibrator on this device)"); }

}  // namespace fw
