// Expected tick values for tests, computed without the code under test: days from the civil date by
// the era/day-of-era method (counted from 1970-01-01), placed on the tick scale with the published
// tick count of 1970-01-01.
#pragma once

#include <cstdint>

namespace fw::test {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerHour = 3600 * kTicksPerSecond;
constexpr int64_t kTicksAt1970 = 621'355'968'000'000'000;

constexpr int64_t DaysSince1970(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr int64_t CivilTicks(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  return kTicksAt1970 + (DaysSince1970(y, m, d) * 86400 + hh * 3600 + mm * 60 + ss) * kTicksPerSecond;
}

struct Civil {
  int year, month, day;
};

// Inverse of DaysSince1970.
constexpr Civil CivilFromDaysSince1970(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

static_assert(CivilTicks(1970, 1, 1) == kTicksAt1970);
static_assert(CivilTicks(1, 1, 1) == 0, "the tick scale starts at 0001-01-01");

}  // namespace fw::test
