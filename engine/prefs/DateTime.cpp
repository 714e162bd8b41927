/*
 * Converts between ticks, calendar fields and the stored binary form. Calendar reads turn ticks
 * into a day number and run it through CivilFromDays; DaysFromCivil is the inverse and serves the
 * field constructor once IsValid has passed. ToBinary and FromBinary ask Clock for an offset only
 * for local values, so only those depend on the device's time zone. Invalid fields, oversized
 * spans and out-of-range sums are logged and replaced with a limit or zero, while unreadable
 * stored data comes back as nullopt.
 */
#include "engine/prefs/DateTime.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/device/Clock.h"

namespace fw {
namespace {

constexpr int64_t kDay = TimeSpan::kTicksPerDay;
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr uint64_t kUtcMask = 0x4000'0000'0000'0000ull;
constexpr uint64_t kLocalMask = 0x8000'0000'0000'0000ull;
// Local values whose UTC ticks would be negative are stored just below this ceiling.
constexpr int64_t kTicksCeiling = 0x4000'0000'0000'0000ll;

// Days before each month, with the year's length as the last entry, so table[m] - table[m - 1] is
// the length of month m and the search in CivilFromDays stops at December.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

constexpr int kDaysPer400Years = 146097;
constexpr int kDaysPer100Years = 36524;
constexpr int kDaysPer4Years = 1461;

struct CivilDate {
  int year;
  int month;
  int day;
  int dayOfYear;
};

// Day number (0 = 0001-01-01) to calendar date by the 400/100/4/1-year cycles of the Gregorian
// calendar; the last year of a 100- or 4-year block absorbs the extra day.
CivilDate CivilFromDays(int64_t dayNumber) {
  // The largest valid day number is 3652058, so it fits an int.
  int n = static_cast<int>(dayNumber);
  const int y400 = n / kDaysPer400Years;
  n -= y400 * kDaysPer400Years;
  int y100 = n / kDaysPer100Years;
  // The last day of a 400-year cycle is n = 146096, and 146096 / 36524 gives 4. The clamp keeps it
  // in the fourth century, where it ends up as December 31 of year 400.
  if (y100 == 4) y100 = 3;
  n -= y100 * kDaysPer100Years;
  const int y4 = n / kDaysPer4Years;
  n -= y4 * kDaysPer4Years;
  int y1 = n / 365;
  if (y1 == 4) y1 = 3;
  n -= y1 * 365;
  // y1 counts from 0, so 3 is the fourth year of its block. Block 24 ends in a century year: 1900
  // has y100 == 2 and is not leap, 2000 has y100 == 3 and is.
  const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
  const int* table = leap ? kDaysToMonth366 : kDaysToMonth365;
  int month = 1;
  while (n >= table[month]) ++month;
  return {y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1, month, n - table[month - 1] + 1, n + 1};
}

// Needs a month from 1 to 12, since it indexes the table unchecked. For 1970-01-01, y is 1969 and
// the sum is 718685 + 492 - 19 + 4 = 719162 days.
int64_t DaysFromCivil(int year, int month, int day) {
  const int* table = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  const int64_t y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400 + table[month - 1] + day - 1;
}

int64_t TicksFromDouble(double value, int64_t ticksPerUnit) {
  // Tested first because NaN fails both range comparisons below and would reach the integer cast,
  // which is undefined for it.
  if (std::isnan(value)) {
    Log::Error("TimeSpan: duration is NaN; using zero");
    return 0;
  }
  const double ticks = std::round(value * static_cast<double>(ticksPerUnit));
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // 2^63 is exact as a double but one past INT64_MAX, hence >= on the high side; -2^63 itself fits
  // and passes.
  if (ticks >= kLimit || ticks < -kLimit) {
    Log::Error("TimeSpan: duration out of range; saturated");
    return ticks > 0 ? INT64_MAX : INT64_MIN;
  }
  return static_cast<int64_t>(ticks);
}

}  // namespace

TimeSpan TimeSpan::FromMilliseconds(double value) { return TimeSpan(TicksFromDouble(value, kTicksPerMillisecond)); }
TimeSpan TimeSpan::FromSeconds(double value) { return TimeSpan(TicksFromDouble(value, kTicksPerSecond)); }
TimeSpan TimeSpan::FromMinutes(double value) { return TimeSpan(TicksFromDouble(value, kTicksPerMinute)); }
TimeSpan TimeSpan::FromHours(double value) { return TimeSpan(TicksFromDouble(value, kTicksPerHour)); }
TimeSpan TimeSpan::FromDays(double value) { return TimeSpan(TicksFromDouble(value, kDay)); }

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) : kind_(kind) {
  if (!IsValid(year, month, day, hour, minute, second)) {
    char text[96];
    std::snprintf(text, sizeof text, "DateTime: invalid date-time %d-%d-%d %d:%d:%d; using the minimum date", year,
                  month, day, hour, minute, second);
    Log::Error(text);
    return;
  }
  ticks_ = DaysFromCivil(year, month, day) * kDay + hour * TimeSpan::kTicksPerHour +
           minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond;
}

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  const int* table = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  return table[month] - table[month - 1];
}

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

int DateTime::Year() const { return CivilFromDays(ticks_ / kDay).year; }
int DateTime::Month() const { return CivilFromDays(ticks_ / kDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks_ / kDay).day; }
int DateTime::DayOfYear() const { return CivilFromDays(ticks_ / kDay).dayOfYear; }
// 0001-01-01 was a Monday.
Weekday DateTime::DayOfWeek() const { return static_cast<Weekday>((ticks_ / kDay + 1) % 7); }
int DateTime::Hour() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMillisecond % 1000); }
TimeSpan DateTime::TimeOfDay() const { return TimeSpan(ticks_ % kDay); }

DateTime DateTime::Date() const {
  DateTime result = *this;
  result.ticks_ -= ticks_ % kDay;
  return result;
}

DateTime DateTime::Add(TimeSpan span) const {
  DateTime result = *this;
  // ticks_ >= 0, so only a forward step can overflow int64.
  if (span.Ticks() > kMaxTicks - ticks_) {
    Log::Error("DateTime: result after 9999-12-31; clamped to the maximum date");
    result.ticks_ = kMaxTicks;
  } else if (ticks_ + span.Ticks() < kMinTicks) {
    Log::Error("DateTime: result before 0001-01-01; clamped to the minimum date");
    result.ticks_ = kMinTicks;
  } else {
    result.ticks_ = ticks_ + span.Ticks();
  }
  return result;
}

DateTime DateTime::ToLocalTime() const { return Clock::ToLocal(*this); }
DateTime DateTime::ToUniversalTime() const { return Clock::ToUtc(*this); }

int64_t DateTime::ToBinary() const {
  switch (kind_) {
    case DateTimeKind::Local: {
      int64_t stored = ticks_ - Clock::LocalOffsetAt(*this).Ticks();
      // Local midnight on 0001-01-01 one hour ahead of UTC gives -36,000,000,000. Adding 2^62
      // makes it positive and leaves bits 62 and 63 clear; a negative number would already have
      // both set.
      if (stored < 0) stored += kTicksCeiling;
      return static_cast<int64_t>(static_cast<uint64_t>(stored) | kLocalMask);
    }
    case DateTimeKind::Utc:
      return static_cast<int64_t>(static_cast<uint64_t>(ticks_) | kUtcMask);
    case DateTimeKind::Unspecified:
      break;
  }
  // kMaxTicks is below 2^62, so plain ticks leave both flag bits clear.
  return ticks_;
}

std::optional<DateTime> DateTime::FromBinary(int64_t data) {
  const uint64_t bits = static_cast<uint64_t>(data);
  // Bit 63 decides first: when it is set, bit 62 is masked off below and has no effect.
  if ((bits & kLocalMask) == 0) {
    const int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    // Checked before constructing, because the DateTime constructor asserts its range; the mask
    // has already ruled out negatives.
    if (ticks > kMaxTicks) return std::nullopt;
    return DateTime(ticks, (bits & kUtcMask) != 0 ? DateTimeKind::Utc : DateTimeKind::Unspecified);
  }

  int64_t utc = static_cast<int64_t>(bits & kTicksMask);
  // The top day below the ceiling holds UTC ticks that were negative (a local time just after
  // 0001-01-01 in a zone ahead of UTC).
  if (utc > kTicksCeiling - kDay) utc -= kTicksCeiling;
  int64_t offset = 0;
  // A moment outside the date range cannot be held in a DateTime, so the offset at the nearest end
  // of the range is used.
  if (utc < kMinTicks) {
    offset = Clock::LocalOffsetAt(MinValue()).Ticks();
  } else if (utc > kMaxTicks) {
    offset = Clock::LocalOffsetAt(MaxValue()).Ticks();
  } else {
    offset = Clock::LocalOffsetAt(DateTime(utc, DateTimeKind::Utc)).Ticks();
  }
  int64_t local = utc + offset;
  // A moment just before the first midnight wraps onto the first day, as the format always did, so
  // times of day survive.
  if (local < 0) local += kDay;
  // Only the low side is wrapped, and by a single day, so a value can still be out of range here.
  if (local < kMinTicks || local > kMaxTicks) return std::nullopt;

  // Guards the constructor's range assertion again, since utc may lie outside the range while
  // local is inside it.
  if (utc >= kMinTicks && utc <= kMaxTicks) {
    // Same ticks, plus the repeated-hour marker when this is the daylight occurrence.
    DateTime converted = Clock::ToLocal(DateTime(utc, DateTimeKind::Utc));
    if (converted.ticks_ == local) return converted;
  }
  return DateTime(local, DateTimeKind::Local);
}

std::string DateTime::ToString() const {
  const CivilDate date = CivilFromDays(ticks_ / kDay);
  char text[48];
  // One tick is the seventh decimal place, so a remainder of 1500 prints as .0001500.
  const int fraction = static_cast<int>(ticks_ % TimeSpan::kTicksPerSecond);
  if (fraction != 0) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%07d", date.year, date.month, date.day, Hour(),
                  Minute(), Second(), fraction);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, Hour(),
                  Minute(), Second());
  }
  return text;
}

std::string ToStoredText(DateTime value) { return std::to_string(value.ToBinary()); }

std::optional<DateTime> ParseStoredText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t data = 0;
  const char* end = text.data() + text.size();
  // from_chars takes exactly an optional '-' and digits, and reports overflow instead of wrapping.
  const auto [ptr, error] = std::from_chars(text.data(), end, data);
  // Parsing stops at the first non-digit, so "12x" yields 12 without an error; only the end check
  // refuses it.
  if (error != std::errc() || ptr != end) return std::nullopt;
  return DateTime::FromBinary(data);
}

}  // namespace fw
