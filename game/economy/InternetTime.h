// Network time for the daily reward calendar: one HTTP GET to the time-source address, whose
// response's Date header gives the current moment; anything else gives the device clock, marked as
// a fallback, with the reason in the log. The address and the timeout are settings
// (settings/network_time.json under the assets folder):
//
//   {"timeSource": "https://www.example.com/", "timeoutSeconds": 10}
//
// A run may name another address (a loopback server in scenarios and tests) or none at all (offline)
// with SetTimeSourceOverride; headless runs start with none unless told otherwise.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/prefs/DateTime.h"

namespace fw::game {

// The answer of a network-time request: local time, from the network or (fallback) the device.
struct NetworkTime {
  DateTime time;
  bool fromNetwork = false;
};

class InternetTime {
 public:
  using Callback = std::function<void(NetworkTime)>;
  static constexpr const char* kSettingsFile = "settings/network_time.json";

  // Starts SetRequest(callback) as a routine of `instance`: the callback runs once on the main
  // thread, unless the instance's object goes first.
  static void GetInternetTimeSafe(Component* instance, Callback callback);
  static Routine SetRequest(Callback callback);

  // The network time a Date header value gives, in local time; absent with the reason for a value
  // that is not the fixed form, or so near either end of the date range that a day's arithmetic
  // would leave it.
  static std::optional<DateTime> FromDateHeader(std::string_view value, std::string* why);

  // For this run: another address instead of the setting, or "" for none (every request falls
  // back). Cleared when the engine is torn down.
  static void SetTimeSourceOverride(std::optional<std::string> address);
  static const std::optional<std::string>& TimeSourceOverride();
};

}  // namespace fw::game
