// The Date header of an HTTP response in its one fixed form, "Tue, 15 Nov 1994 08:12:31 GMT"
// (pattern "ddd, dd MMM yyyy HH:mm:ss 'GMT'" in the invariant culture): English day and month
// abbreviations (any letter case), two-digit day, hour, minute and second, a four-digit year, single
// spaces, and nothing before or after. The day name must be the weekday of the date, as that
// pattern's parser demands; an impossible date or time (31 Apr, 24:00, a leap second) is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/DateTime.h"

namespace fw {

class HttpDate {
 public:
  // The moment as universal time, or absent with the reason in `why` (when given).
  static std::optional<DateTime> Parse(std::string_view text, std::string* why = nullptr);
  // The same form of a universal moment, for servers and tests.
  static std::string Format(DateTime utc);
};

}  // namespace fw
