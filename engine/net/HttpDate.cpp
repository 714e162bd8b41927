/*
 * Converts between a DateTime and the fixed 29-column HTTP date text. Parse works from the outside
 * in: length first, then separators and the GMT suffix, then names and numbers, and last the
 * checks that need the whole date. Each failed step returns through Refuse with its own reason.
 * Format builds the same layout from the same two name tables, which are ordered so that an index
 * doubles as a weekday or month number.
 */
#include "engine/net/HttpDate.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace fw {
namespace {

constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads three characters of both arguments without a length check, so callers pass a slice of
// exactly three.
bool SameLetters(std::string_view text, const char* name) {
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(name[i]))) {
      return false;
    }
  }
  return true;
}

// Exactly `count` decimal digits at `at`.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int* out) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    // Signs and blanks fail here, so a day written as " 5" is refused; `*out` is written only
    // after the last digit passes.
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  *out = value;
  return true;
}

std::optional<DateTime> Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return std::nullopt;
}

}  // namespace

std::optional<DateTime> HttpDate::Parse(std::string_view text, std::string* why) {
  // "Tue, 15 Nov 1994 08:12:31 GMT": every field sits at a fixed column.
  constexpr std::size_t kLength = 29;
  // Must stay first: the checks below index fixed columns up to 28 with no bounds test of their
  // own.
  if (text.size() != kLength) return Refuse(why, "not 29 characters long");
  if (text[3] != ',' || text[4] != ' ' || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' || text[19] != ':' ||
      text[22] != ':' || text[25] != ' ') {
    return Refuse(why, "separators out of place");
  }
  // Unlike the day and month names, this compares exactly, so "gmt" is refused.
  if (text.substr(26) != "GMT") return Refuse(why, "does not end in GMT");
  int weekday = -1;
  for (std::size_t i = 0; i < kDays.size(); ++i) {
    if (SameLetters(text.substr(0, 3), kDays[i])) weekday = static_cast<int>(i);
  }
  if (weekday < 0) return Refuse(why, "unknown day name");
  int month = 0;
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    // Stored from 1 so that 0 can mean that no name matched.
    if (SameLetters(text.substr(8, 3), kMonths[i])) month = static_cast<int>(i) + 1;
  }
  if (month == 0) return Refuse(why, "unknown month name");
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(text, 5, 2, &day) || !Digits(text, 12, 4, &year) || !Digits(text, 17, 2, &hour) ||
      !Digits(text, 20, 2, &minute) || !Digits(text, 23, 2, &second)) {
    return Refuse(why, "a number is not all digits");
  }
  if (!DateTime::IsValid(year, month, day, hour, minute, second)) return Refuse(why, "no such date or time");
  const DateTime moment(year, month, day, hour, minute, second, DateTimeKind::Utc);
  // Both sides count from Sunday as 0. 15 Nov 1994 is a Tuesday, 2, so "Mon, 15 Nov 1994 ..."
  // compares 2 with 1 and is refused.
  if (static_cast<int>(moment.DayOfWeek()) != weekday) return Refuse(why, "the day name is not the date's weekday");
  return moment;
}

std::string HttpDate::Format(DateTime utc) {
  char text[32];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT",
                kDays[static_cast<std::size_t>(utc.DayOfWeek())], utc.Day(),
                kMonths[static_cast<std::size_t>(utc.Month() - 1)], utc.Year(), utc.Hour(), utc.Minute(), utc.Second());
  return text;
}

}  // namespace fw
