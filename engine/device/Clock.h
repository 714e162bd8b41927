// The device clock and its local time zone. Everything that needs the wall clock reads it here, so a
// test can freeze or advance it (SetFixedNow / Advance) and pin the time zone (ScopedTimeZone).
// The time zone is the C library's (TZ, tzset, localtime_r), so tzdata rules and history apply.
//
// Wall times that do not map to exactly one instant follow the rules of the common .NET-style
// DateTime (which the stored date-time format comes from):
// - a wall time in a repeated hour (clocks set back) is taken as standard time, that is its later
//   occurrence, unless it was converted from the earlier (daylight) occurrence, which it remembers;
// - a wall time skipped by a gap (clocks set forward) takes the offset in force before the gap, so
//   02:30 on a spring-forward night is the instant that reads 03:30 afterwards.
//
// Only the inline value part of DateTime is used here, so fw_device does not link fw_prefs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/DateTime.h"

namespace fw {

class Clock {
 public:
  static DateTime UtcNow();
  static DateTime Now();    // local
  static DateTime Today();  // local midnight of Now()

  // The local offset from universal time. A Utc or Unspecified value is an instant; a Local value is
  // a wall time resolved by the rules above.
  static TimeSpan LocalOffsetAt(DateTime moment);

  // Local values are returned as they are; Utc and Unspecified values are taken as universal time.
  // Results beyond the date range clamp to MinValue / MaxValue.
  static DateTime ToLocal(DateTime value);
  // Utc values are returned as they are; Local and Unspecified values are taken as local wall time.
  static DateTime ToUtc(DateTime value);

  // Test control: freeze universal time at `utc` (a Local value is converted first, an Unspecified one
  // is taken as universal), move the frozen time, and go back to the real clock.
  static void SetFixedNow(DateTime utc);
  static void Advance(TimeSpan by);
  static void Advance(double seconds);  // rounded to the nearest tick
  static void ClearOverride();
  static bool HasOverride();

  // Moves the device into another time zone for the rest of the run (scenarios, tools); the zone the
  // process started with comes back when the engine is torn down. Accepts "UTC" and zone names found
  // in the system's zone database ("Europe/Berlin"); anything else is refused with a warning and
  // false, since the C library would silently take an unknown name as universal time.
  static bool SetTimeZone(std::string_view zone);
  static bool IsKnownTimeZone(std::string_view zone);
};

// Sets TZ (for example "Europe/Berlin" or "UTC") for its lifetime and restores the previous value,
// or its absence, afterwards. Not thread-safe (environment); meant for tests and tools.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(std::string_view zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace fw
