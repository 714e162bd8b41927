#include "game/shell/Vibration.h"

#include "game/shell/Haptics.h"

namespace fw::game {

Haptics& Vibration::Device() { return *Haptics::Installed(); }

void Vibration::Vibrate() { Device().Vibrate(); }

void Vibration::Vibrate(std::int64_t milliseconds) { Device().Vibrate(milliseconds); }

void Vibration::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) { Device().Vibrate(pattern, repeat); }

void Vibration::Cancel() { Device().Cancel(); }

}  // namespace fw::game
