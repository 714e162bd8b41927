#include "engine/device/Clock.h"

#include "engine/core/Engine.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Log.h"

namespace fw {
namespace {

constexpr int64_t kDay = TimeSpan::kTicksPerDay;

// Frozen universal time for tests. Atomics because worker threads (analytics, crash reporter) may
// stamp events while the main thread advances the clock.
std::atomic<bool> gHasOverride{false};
std::atomic<int64_t> gOverrideTicks{0};

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t Clamp(int64_t ticks) {
  if (ticks < DateTime::kMinTicks) return DateTime::kMinTicks;
  if (ticks > DateTime::kMaxTicks) return DateTime::kMaxTicks;
  return ticks;
}

// The offset in force at a universal instant. The instant may lie a little outside the date range
// (callers probe a day either side), which time_t covers easily.
int64_t OffsetAtUtc(int64_t utcTicks) {
  // localtime_r need not read TZ itself; do it once here (ScopedTimeZone repeats it on change).
  static const bool zoneLoaded = (tzset(), true);
  (void)zoneLoaded;
  time_t seconds = static_cast<time_t>(FloorDiv(utcTicks - DateTime::kUnixEpochTicks, TimeSpan::kTicksPerSecond));
  std::tm parts{};
  if (localtime_r(&seconds, &parts) == nullptr) return 0;
  return static_cast<int64_t>(parts.tm_gmtoff) * TimeSpan::kTicksPerSecond;
}

bool OffsetFits(int64_t wallTicks, int64_t offset) { return OffsetAtUtc(wallTicks - offset) == offset; }

// The universal instant of a local wall time, by the rules in Clock.h. Offsets change at most a few
// hours at a transition, so the offsets a day before and after are the only candidates.
int64_t WallTimeToUtc(int64_t wallTicks, bool preferDaylight) {
  const int64_t before = OffsetAtUtc(wallTicks - kDay);
  const int64_t after = OffsetAtUtc(wallTicks + kDay);
  const bool beforeFits = OffsetFits(wallTicks, before);
  const bool afterFits = OffsetFits(wallTicks, after);
  if (beforeFits && afterFits && before != after) {
    // Repeated wall time: the larger offset is the earlier (daylight) occurrence.
    const int64_t daylight = before > after ? before : after;
    const int64_t standard = before > after ? after : before;
    return wallTicks - (preferDaylight ? daylight : standard);
  }
  if (beforeFits) return wallTicks - before;
  if (afterFits) return wallTicks - after;
  const int64_t here = OffsetAtUtc(wallTicks);
  if (OffsetFits(wallTicks, here)) return wallTicks - here;
  return wallTicks - before;  // skipped by a gap
}

// True when the wall time of this instant occurs again later (clocks set back after it).
bool IsFirstOfRepeated(int64_t utcTicks, int64_t offset) {
  const int64_t later = OffsetAtUtc(utcTicks + kDay);
  return later < offset && OffsetFits(utcTicks + offset, later);
}

int64_t RealUtcTicks() {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, TimeSpan::kTicksPerSecond>>;
  const auto sinceEpoch = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
  return DateTime::kUnixEpochTicks + sinceEpoch.count();
}

}  // namespace

DateTime Clock::UtcNow() {
  if (gHasOverride.load()) return DateTime(gOverrideTicks.load(), DateTimeKind::Utc);
  return DateTime(Clamp(RealUtcTicks()), DateTimeKind::Utc);
}

DateTime Clock::Now() { return ToLocal(UtcNow()); }

DateTime Clock::Today() {
  const int64_t ticks = Now().Ticks();
  return DateTime(ticks - ticks % kDay, DateTimeKind::Local);
}

TimeSpan Clock::LocalOffsetAt(DateTime moment) {
  if (moment.Kind() == DateTimeKind::Local) {
    return TimeSpan(moment.Ticks() - WallTimeToUtc(moment.Ticks(), moment.ambiguousDaylight_));
  }
  return TimeSpan(OffsetAtUtc(moment.Ticks()));
}

DateTime Clock::ToLocal(DateTime value) {
  if (value.Kind() == DateTimeKind::Local) return value;
  const int64_t offset = OffsetAtUtc(value.Ticks());
  const int64_t wall = value.Ticks() + offset;
  DateTime local(Clamp(wall), DateTimeKind::Local);
  local.ambiguousDaylight_ = wall == local.Ticks() && IsFirstOfRepeated(value.Ticks(), offset);
  return local;
}

DateTime Clock::ToUtc(DateTime value) {
  if (value.Kind() == DateTimeKind::Utc) return value;
  const bool daylight = value.Kind() == DateTimeKind::Local && value.ambiguousDaylight_;
  return DateTime(Clamp(WallTimeToUtc(value.Ticks(), daylight)), DateTimeKind::Utc);
}

void Clock::SetFixedNow(DateTime utc) {
  const DateTime universal = utc.Kind() == DateTimeKind::Local ? ToUtc(utc) : utc;
  gOverrideTicks.store(universal.Ticks());
  gHasOverride.store(true);
}

void Clock::Advance(TimeSpan by) {
  if (!gHasOverride.load()) {
    Log::Warning("Clock::Advance: the clock is not fixed (call SetFixedNow first); ignored");
    return;
  }
  int64_t current = gOverrideTicks.load();
  int64_t next = 0;
  do {
    // current is within the date range, so only a forward step can overflow.
    next = by.Ticks() > DateTime::kMaxTicks - current ? DateTime::kMaxTicks : Clamp(current + by.Ticks());
  } while (!gOverrideTicks.compare_exchange_weak(current, next));
}

void Clock::Advance(double seconds) {
  // Computed here rather than with TimeSpan::FromSeconds so fw_device needs nothing from fw_prefs.
  constexpr double kLimitSeconds = 9.0e11;  // beyond the whole date range (about 3.2e11 s)
  if (std::isnan(seconds)) {
    Log::Warning("Clock::Advance: NaN seconds; ignored");
    return;
  }
  const double clamped =
      seconds > kLimitSeconds ? kLimitSeconds : (seconds < -kLimitSeconds ? -kLimitSeconds : seconds);
  Advance(TimeSpan(std::llround(clamped * static_cast<double>(TimeSpan::kTicksPerSecond))));
}

namespace {
// The zone the process started with, recorded before the first SetTimeZone changes it.
struct StartZone {
  bool recorded = false;
  std::optional<std::string> tz;
};
StartZone& Started() {
  static StartZone zone;
  return zone;
}

void RestoreStartZone() {
  StartZone& start = Started();
  if (!start.recorded) return;
  if (start.tz) {
    setenv("TZ", start.tz->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  start.recorded = false;
}

// A clock frozen, or a zone changed, by one test must not leak into the next engine.
[[maybe_unused]] const bool kResetRegistered = (Engine::RegisterStaticReset([] {
                                                  Clock::ClearOverride();
                                                  RestoreStartZone();
                                                }),
                                                true);
}  // namespace

bool Clock::IsKnownTimeZone(std::string_view zone) {
  if (zone == "UTC") return true;
  if (zone.empty() || zone.size() > 64 || zone.front() == '/' || zone.find("..") != std::string_view::npos) {
    return false;
  }
  for (char c : zone) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '_' || c == '-' || c == '+';
    if (!plain) return false;
  }
  const char* dir = std::getenv("TZDIR");
  const std::filesystem::path database = dir && *dir ? dir : "/usr/share/zoneinfo";
  std::error_code error;
  return std::filesystem::is_regular_file(database / std::string(zone), error);
}

bool Clock::SetTimeZone(std::string_view zone) {
  if (!IsKnownTimeZone(zone)) {
    Log::Warning("Clock::SetTimeZone: unknown time zone \"" + std::string(zone) + "\"; the zone is unchanged");
    return false;
  }
  StartZone& start = Started();
  if (!start.recorded) {
    const char* current = std::getenv("TZ");
    start.tz = current ? std::optional<std::string>(current) : std::nullopt;
    start.recorded = true;
  }
  setenv("TZ", std::string(zone).c_str(), 1);
  tzset();
  return true;
}

void Clock::ClearOverride() { gHasOverride.store(false); }

bool Clock::HasOverride() { return gHasOverride.load(); }

ScopedTimeZone::ScopedTimeZone(std::string_view zone) {
  if (const char* current = std::getenv("TZ")) previous_ = current;
  setenv("TZ", std::string(zone).c_str(), 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (previous_) {
    setenv("TZ", previous_->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace fw
