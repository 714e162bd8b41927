// Date-times and time spans in 100-nanosecond ticks since 0001-01-01 00:00:00 (proleptic Gregorian),
// with the kind flags and the 64-bit binary form that stored date-times use: bits 0-61 ticks, bit 62
// universal time, bit 63 local time (a local value stores the UTC ticks of its moment). Stored texts
// are the decimal form of that number.
//
// The value part (ticks, kind, arithmetic, calendar) needs no time zone. Conversions between local
// and universal time go through fw::Clock, which owns the device's time zone.
#pragma once

#include <cassert>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// A signed duration in ticks. Component accessors (Days, Hours, ...) truncate toward zero like the
// totals they come from, so a negative span has negative components.
class TimeSpan {
 public:
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}

  static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
  // Fractional inputs round to the nearest tick; NaN gives zero and out-of-range values saturate,
  // each with an error line.
  static TimeSpan FromMilliseconds(double value);
  static TimeSpan FromSeconds(double value);
  static TimeSpan FromMinutes(double value);
  static TimeSpan FromHours(double value);
  static TimeSpan FromDays(double value);

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr int Days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
  constexpr int Hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
  constexpr int Minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
  constexpr int Seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
  constexpr int Milliseconds() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }
  double TotalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
  double TotalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(ticks_) / kTicksPerMillisecond; }

  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  constexpr TimeSpan operator+(TimeSpan other) const { return TimeSpan(ticks_ + other.ticks_); }
  constexpr TimeSpan operator-(TimeSpan other) const { return TimeSpan(ticks_ - other.ticks_); }
  constexpr TimeSpan& operator+=(TimeSpan other) { ticks_ += other.ticks_; return *this; }
  constexpr TimeSpan& operator-=(TimeSpan other) { ticks_ -= other.ticks_; return *this; }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified, Utc, Local };

enum class Weekday { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class Clock;

// Comparisons and differences use the ticks only and ignore the kind: comparing a local with a
// universal value is the caller's mistake, as with every date type of this shape.
class DateTime {
 public:
  static constexpr int64_t kMinTicks = 0;
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00:00

  constexpr DateTime() = default;
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified) : ticks_(ticks), kind_(kind) {
    assert(ticks >= kMinTicks && ticks <= kMaxTicks && "DateTime: ticks out of range");
  }
  // An invalid date or time (month 13, February 30, hour 24, year 0) logs an error and gives the
  // minimum date of that kind.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(kMaxTicks); }
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);  // 0 for an invalid month
  static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int DayOfYear() const;
  Weekday DayOfWeek() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  TimeSpan TimeOfDay() const;
  DateTime Date() const;  // midnight of the same day, same kind

  // Results outside 0001-01-01 .. 9999-12-31 log an error and clamp to the nearest end.
  DateTime Add(TimeSpan span) const;
  DateTime AddTicks(int64_t ticks) const { return Add(TimeSpan(ticks)); }
  DateTime AddMilliseconds(double value) const { return Add(TimeSpan::FromMilliseconds(value)); }
  DateTime AddSeconds(double value) const { return Add(TimeSpan::FromSeconds(value)); }
  DateTime AddMinutes(double value) const { return Add(TimeSpan::FromMinutes(value)); }
  DateTime AddHours(double value) const { return Add(TimeSpan::FromHours(value)); }
  DateTime AddDays(double value) const { return Add(TimeSpan::FromDays(value)); }

  DateTime operator+(TimeSpan span) const { return Add(span); }
  DateTime operator-(TimeSpan span) const { return Add(-span); }
  DateTime& operator+=(TimeSpan span) { return *this = Add(span); }
  DateTime& operator-=(TimeSpan span) { return *this = Add(-span); }
  TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
  bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
  std::strong_ordering operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

  // Conversions through the device's time zone (fw::Clock::ToLocal / ToUtc).
  DateTime ToLocalTime() const;
  DateTime ToUniversalTime() const;

  // The 64-bit binary form. A local value is stored as the UTC ticks of its moment (local ticks minus
  // the offset that applies to that wall time, plus 2^62 when negative) with bit 63 set; universal
  // values carry bit 62; unspecified values are their ticks.
  int64_t ToBinary() const;
  // Absent for ticks outside the date range. A local value is turned into local time with the offset
  // valid at its moment, so it keeps its instant even when read in another offset or time zone.
  static std::optional<DateTime> FromBinary(int64_t data);

  // "2026-03-29 02:30:00" (plus ".fffffff" when there is a fraction), for logs and test output.
  std::string ToString() const;

 private:
  friend class Clock;

  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
  // Set on a local value converted from the first (daylight) occurrence of a repeated wall-clock hour,
  // so that turning it back into universal time picks that occurrence and not the standard one.
  bool ambiguousDaylight_ = false;
};

// The stored date-time text: the decimal form of ToBinary(). All values the game writes are local,
// so their text is negative; the minimum date is "0".
std::string ToStoredText(DateTime value);
// Accepts exactly an optional '-' followed by decimal digits that fit in int64 (no spaces, no '+').
// Anything else, and binary values out of range, reports absent so each caller applies its default.
std::optional<DateTime> ParseStoredText(std::string_view text);

}  // namespace fw
