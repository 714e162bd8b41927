// The static vibrator bridge the game calls (Vibration::Vibrate(20)): every call goes to the
// installed device (fw::Haptics::Install), a logged no-op on desktops. Callers check
// VibrationController's setting first.
#pragma once

#include <cstdint>
#include <vector>

namespace fw {
class Haptics;
}

namespace fw::game {

class Vibration {
 public:
  static void Vibrate();
  static void Vibrate(std::int64_t milliseconds);
  static void Vibrate(const std::vector<std::int64_t>& pattern, int repeat);
  static bool HasVibrator() { return true; }  // answered without asking the device, as designed
  static void Cancel();

 private:
  static Haptics& Device();
};

}  // namespace fw::game
