// The device's vibrator as the game sees it (a device service, see DeviceService.h). Vibration (the
// static bridge) calls whichever implementation is installed; without one it uses a logged no-op
// (desktops have no vibrator). The windowed front-end backs it with SDL rumble from app/, so engine/
// and game/ never include SDL.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/device/DeviceService.h"

namespace fw {

class LoggedHaptics;

class Haptics : public DeviceService<Haptics, LoggedHaptics> {
 public:
  virtual ~Haptics() = default;
  virtual void Vibrate() = 0;  // the device's default pulse
  virtual void Vibrate(std::int64_t milliseconds) = 0;
  virtual void Vibrate(const std::vector<std::int64_t>& pattern, int repeat) = 0;  // off/on durations in ms
  virtual void Cancel() = 0;

  static Haptics* Installed() { return &Get(); }  // the installed device, or the logged no-op
};

// What desktops get: every call is a debug log line and nothing else.
class LoggedHaptics : public Haptics {
 public:
  void Vibrate() override;
  void Vibrate(std::int64_t milliseconds) override;
  void Vibrate(const std::vector<std::int64_t>& pattern, int repeat) override;
  void Cancel() override;
};

}  // namespace fw
