// Date-times: the calendar, arithmetic, and the stored binary/text form (kind bits, local values kept
// as the UTC ticks of their moment). Expected binary values are computed here from the format's
// definition, never by the code under test.
#include "engine/prefs/DateTime.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Clock.h"
#include "tests/device/CivilTicks.h"

namespace fw {
namespace {

using test::CivilTicks;
using test::kTicksPerHour;
using test::kTicksPerSecond;

// Bit 62 marks a UTC value and bit 63 a local one; an unspecified value has neither. The shifts
// are unsigned because bit 63 is the sign bit of int64_t.
constexpr uint64_t kBit62 = uint64_t{1} << 62;
constexpr uint64_t kBit63 = uint64_t{1} << 63;
constexpr int64_t kDayTicks = 24 * kTicksPerHour;

// The binary form of a local value by definition: UTC ticks of the moment, +2^62 when negative,
// with bit 63 set.
int64_t ExpectedLocalBinary(int64_t localTicks, int64_t offsetTicks) {
  // The offset counts ticks ahead of UTC, so 01:30 at +1 hour becomes 00:30.
  int64_t utc = localTicks - offsetTicks;
  // This happens just after the start of year 1 in zones ahead of UTC: 02:00 on the first day at
  // +5 hours is -3 hours, stored as 2^62 minus 3 hours. That keeps the number below bit 62,
  // leaving the flag bits free.
  if (utc < 0) utc += int64_t{1} << 62;
  // With bit 63 set the signed result is negative, which is why stored local values begin with a
  // minus sign.
  return static_cast<int64_t>(static_cast<uint64_t>(utc) | kBit63);
}

struct CalendarCase {
  int year, month, day, hour, minute, second;
  Weekday weekday;
  int dayOfYear;
};

// Each case runs both ways: the parts are turned into ticks and compared with CivilTicks, then
// read back from those ticks.
class DateTimeCalendarTest : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(DateTimeCalendarTest, PartsMapToTicksAndBack) {
  const CalendarCase& c = GetParam();
  const DateTime value(c.year, c.month, c.day, c.hour, c.minute, c.second);
  EXPECT_EQ(value.Ticks(), CivilTicks(c.year, c.month, c.day, c.hour, c.minute, c.second));
  EXPECT_EQ(value.Year(), c.year);
  EXPECT_EQ(value.Month(), c.month);
  EXPECT_EQ(value.Day(), c.day);
  EXPECT_EQ(value.Hour(), c.hour);
  EXPECT_EQ(value.Minute(), c.minute);
  EXPECT_EQ(value.Second(), c.second);
  EXPECT_EQ(value.DayOfWeek(), c.weekday);
  EXPECT_EQ(value.DayOfYear(), c.dayOfYear);
  EXPECT_EQ(value.Date().Ticks(), CivilTicks(c.year, c.month, c.day));
  // The sum in seconds is at most 86399 for 23:59:59, so it fits an int before it is scaled to
  // ticks.
  EXPECT_EQ(value.TimeOfDay().Ticks(), (c.hour * 3600 + c.minute * 60 + c.second) * kTicksPerSecond);
}

// The dates sit where leap rules show. 1 March 1900 is day 60 (31 + 28 + 1) as 1900 is no leap
// year, while 29 February 2000 is also day 60 (31 + 29). The time 02:30 on 29 March 2026 does not
// exist on Berlin clocks, but a plain calendar value has no zone and must accept it.
INSTANTIATE_TEST_SUITE_P(
    KnownDates, DateTimeCalendarTest,
    ::testing::Values(CalendarCase{1, 1, 1, 0, 0, 0, Weekday::Monday, 1},
                      CalendarCase{1970, 1, 1, 0, 0, 0, Weekday::Thursday, 1},
                      CalendarCase{1900, 3, 1, 6, 7, 8, Weekday::Thursday, 60},
                      CalendarCase{2000, 2, 29, 23, 59, 59, Weekday::Tuesday, 60},
                      CalendarCase{2024, 12, 31, 12, 0, 0, Weekday::Tuesday, 366},
                      CalendarCase{2026, 3, 29, 2, 30, 0, Weekday::Sunday, 88},
                      CalendarCase{9999, 12, 31, 23, 59, 59, Weekday::Friday, 365}));

TEST(DateTimeTest, PublishedTickCountsAndLimits) {
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621355968000000000);
  // One tick short of the start of year 10000, so each part is at its highest value.
  EXPECT_EQ(DateTime::MaxValue().Ticks(), 3155378975999999999);
  EXPECT_EQ(DateTime::MaxValue().Year(), 9999);
  EXPECT_EQ(DateTime::MaxValue().Millisecond(), 999);
  EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
}

TEST(DateTimeTest, EveryDayOfTheRangeMatchesAnIndependentCalendar) {
  // Day numbers count from 1970 and are negative before it; the first one brings the tick sum
  // below back to the start of year 1.
  const int64_t firstDay = test::DaysSince1970(1, 1, 1);
  const int64_t lastDay = test::DaysSince1970(9999, 12, 31);
  int mismatches = 0;
  // The loop covers about 3.65 million days. It stops after five mismatches so that a broken
  // calendar does not flood the output.
  for (int64_t day = firstDay; day <= lastDay && mismatches < 5; ++day) {
    const test::Civil expected = test::CivilFromDaysSince1970(day);
    // On the last tick, a conversion that rounds up instead of cutting off would show the next
    // day.
    const DateTime value(test::kTicksAt1970 + day * kDayTicks + kDayTicks - 1);  // last tick of the day
    if (value.Year() != expected.year || value.Month() != expected.month || value.Day() != expected.day) {
      ADD_FAILURE() << "day " << day << ": got " << value.ToString() << ", expected " << expected.year << "-"
                    << expected.month << "-" << expected.day;
      ++mismatches;
    }
  }
}

struct InvalidCase {
  int year, month, day, hour, minute, second;
};

TEST(DateTimeTest, InvalidPartsLogAndGiveTheMinimumDate) {
  // Each row breaks one rule: a missing leap day (1900 is divisible by 100 but not by 400), a
  // month or day out of range, years 0 and 10000, then hour 24, minute 60, second 60 and a
  // negative hour. There is no room for a leap second.
  const InvalidCase cases[] = {{2023, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0},
                               {2024, 0, 1, 0, 0, 0},  {2024, 4, 31, 0, 0, 0}, {0, 1, 1, 0, 0, 0},
                               {10000, 1, 1, 0, 0, 0}, {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0},
                               {2024, 1, 1, 0, 0, 60}, {2024, 1, 1, -1, 0, 0}};
  for (const InvalidCase& c : cases) {
    // A fresh capture per case means a message from an earlier case cannot satisfy the check.
    LogCapture cap;
    const DateTime value(c.year, c.month, c.day, c.hour, c.minute, c.second, DateTimeKind::Local);
    EXPECT_EQ(value.Ticks(), 0) << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
    // The requested kind survives even though the parts are replaced.
    EXPECT_EQ(value.Kind(), DateTimeKind::Local);
    EXPECT_TRUE(cap.Contains("invalid date-time"));
  }
  EXPECT_TRUE(DateTime::IsValid(2000, 2, 29));
  EXPECT_TRUE(DateTime::IsValid(2024, 2, 29, 23, 59, 59));
  EXPECT_EQ(DateTime::DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2400, 2), 29);
  // A month that does not exist has zero days.
  EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
}

TEST(DateTimeTest, ArithmeticCrossesMonthAndYearAndKeepsTheKind) {
  const DateTime eve(2025, 12, 31, 23, 59, 30, DateTimeKind::Local);
  const DateTime next = eve.AddSeconds(45);
  EXPECT_EQ(next.Ticks(), CivilTicks(2026, 1, 1, 0, 0, 15));
  EXPECT_EQ(next.Kind(), DateTimeKind::Local);
  // From 31 December, 31 days reach 31 January and 28 more reach 28 February, so day 60 is 1
  // March.
  EXPECT_EQ(eve.AddDays(60).Ticks(), CivilTicks(2026, 3, 1, 23, 59, 30));
  EXPECT_EQ(eve.AddHours(-25).Ticks(), CivilTicks(2025, 12, 30, 22, 59, 30));
  // Fractions count: 1.5 minutes are 90 seconds, from 23:59:30 to 00:01:00.
  EXPECT_EQ(eve.AddMinutes(1.5).Ticks(), CivilTicks(2026, 1, 1, 0, 1, 0));
  EXPECT_EQ(eve.AddSeconds(0.25).Ticks() - eve.Ticks(), kTicksPerSecond / 4);
  EXPECT_EQ(eve.AddMilliseconds(1).Ticks() - eve.Ticks(), 10'000);
  EXPECT_EQ((next - eve).TotalSeconds(), 45.0);
  EXPECT_EQ((eve - next).Ticks(), -45 * kTicksPerSecond);
  // A copy is changed here, because eve is still needed for the last check. One day forward and
  // one hour back gives 22:59:30 on 1 January.
  DateTime moving = eve;
  moving += TimeSpan::FromDays(1);
  moving -= TimeSpan::FromHours(1);
  EXPECT_EQ(moving.Ticks(), CivilTicks(2026, 1, 1, 22, 59, 30));
  EXPECT_EQ(eve.Date().Kind(), DateTimeKind::Local);
}

TEST(DateTimeTest, NextMidnightByTheClaimFormulaKeepsTheFraction) {
  // current + (23 - hour) h + (59 - minute) min + (60 - second) s lands on the next midnight, with
  // the fraction of the current second left over.
  const DateTime current = DateTime(2026, 3, 28, 15, 42, 17).AddMilliseconds(250);
  // Hour, minute and second are all read from current, not from the partial sums. From
  // 15:42:17.25, 8 hours give 23:42:17.25, 17 minutes give 23:59:17.25 and 43 seconds give
  // 00:00:00.25.
  const DateTime next =
      current.AddHours(23 - current.Hour()).AddMinutes(59 - current.Minute()).AddSeconds(60 - current.Second());
  EXPECT_EQ(next.Ticks(), CivilTicks(2026, 3, 29) + kTicksPerSecond / 4);
  EXPECT_EQ(next.Date().Ticks(), CivilTicks(2026, 3, 29));
}

TEST(DateTimeTest, ResultsOutsideTheRangeClampWithAnError) {
  LogCapture cap;
  EXPECT_EQ(DateTime::MaxValue().AddSeconds(1).Ticks(), DateTime::kMaxTicks);
  EXPECT_EQ(DateTime::MinValue().AddSeconds(-1).Ticks(), 0);
  // The largest span would overflow a plain 64-bit sum, so the range has to be checked without
  // relying on that sum.
  EXPECT_EQ(DateTime(2026, 1, 1).Add(TimeSpan(INT64_MAX)).Ticks(), DateTime::kMaxTicks);
  EXPECT_EQ(DateTime(2026, 1, 1).Add(TimeSpan(INT64_MIN)).Ticks(), 0);
  // One message per clamped result. The count is taken before the TimeSpan conversions below,
  // which have their own rules.
  EXPECT_EQ(cap.Count("clamped"), 4);
  EXPECT_EQ(TimeSpan::FromSeconds(std::numeric_limits<double>::quiet_NaN()).Ticks(), 0);
  // These doubles do not fit in int64_t, where a plain cast would be undefined; the result stops
  // at the nearest limit instead.
  EXPECT_EQ(TimeSpan::FromDays(1e300).Ticks(), INT64_MAX);
  EXPECT_EQ(TimeSpan::FromDays(-1e300).Ticks(), INT64_MIN);
  EXPECT_TRUE(cap.Contains("NaN"));
}

TEST(DateTimeTest, TimeSpanComponentsTruncateTowardZero) {
  // Minus 1 day, 1 hour, 1 minute and 1.5 seconds. Each component carries the sign; rounding down
  // instead would give -2 days and positive remainders.
  const TimeSpan span = TimeSpan::FromSeconds(-(86400 + 3600 + 60 + 1.5));
  EXPECT_EQ(span.Days(), -1);
  EXPECT_EQ(span.Hours(), -1);
  EXPECT_EQ(span.Minutes(), -1);
  EXPECT_EQ(span.Seconds(), -1);
  EXPECT_EQ(span.Milliseconds(), -500);
  // The totals express the whole span in one unit, fraction included, unlike the components above.
  EXPECT_DOUBLE_EQ(span.TotalHours(), -(25.0 + 1.0 / 60 + 1.5 / 3600));
  EXPECT_EQ(TimeSpan::FromMinutes(90).Hours(), 1);
  EXPECT_EQ(TimeSpan::FromMinutes(90).Minutes(), 30);
}

TEST(DateTimeTest, ComparisonsUseTicksOnly) {
  const DateTime a(2026, 5, 1, 10, 0, 0, DateTimeKind::Local);
  const DateTime b(2026, 5, 1, 10, 0, 0, DateTimeKind::Utc);
  // Equal ticks make equal values even when the kinds differ, so values of different kinds must be
  // brought to one kind before their moments are compared.
  EXPECT_EQ(a, b);
  EXPECT_LT(a, a.AddTicks(1));
  EXPECT_GT(a, a.AddTicks(-1));
  EXPECT_LE(a, b);
}

// ---- the stored form ----

TEST(StoredDateTimeTest, TheMinimumDateIsZero) {
  // An unspecified value adds no kind bit, so tick 0 stays plain 0.
  EXPECT_EQ(DateTime::MinValue().ToBinary(), 0);
  EXPECT_EQ(ToStoredText(DateTime::MinValue()), "0");
  const auto parsed = ParseStoredText("0");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->Ticks(), 0);
  EXPECT_EQ(parsed->Kind(), DateTimeKind::Unspecified);
}

TEST(StoredDateTimeTest, UnspecifiedAndUniversalValuesKeepTheirTicksAndKindBit) {
  const int64_t ticks = CivilTicks(2026, 3, 29, 2, 30);
  EXPECT_EQ(DateTime(ticks).ToBinary(), ticks);

  const DateTime utc(ticks, DateTimeKind::Utc);
  const int64_t binary = utc.ToBinary();
  // The work is done on unsigned values so that the kind bit can be set without touching the sign.
  // Bit 63 stays clear, so the text of a UTC value has no minus sign.
  EXPECT_EQ(static_cast<uint64_t>(binary), static_cast<uint64_t>(ticks) | kBit62);
  EXPECT_NE(static_cast<uint64_t>(binary) & kBit62, 0u);
  EXPECT_EQ(static_cast<uint64_t>(binary) & kBit63, 0u);
  EXPECT_EQ(ToStoredText(utc), std::to_string(static_cast<int64_t>(static_cast<uint64_t>(ticks) | kBit62)));

  const auto back = ParseStoredText(ToStoredText(utc));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Ticks(), ticks);
  EXPECT_EQ(back->Kind(), DateTimeKind::Utc);
}

// The offset is written out by hand, so the expected value does not depend on the zone lookup
// being tested.
struct LocalCase {
  DateTime local;  // wall time in Europe/Berlin
  int offsetHours;
};

class StoredLocalBerlinTest : public ::testing::TestWithParam<LocalCase> {};

TEST_P(StoredLocalBerlinTest, LocalValuesStoreTheirUniversalTicksAsNegativeText) {
  // The zone must be in force before the first conversion, since both writing and reading a local
  // value need its offset.
  ScopedTimeZone zone("Europe/Berlin");
  const LocalCase& c = GetParam();
  const int64_t expected = ExpectedLocalBinary(c.local.Ticks(), c.offsetHours * kTicksPerHour);
  EXPECT_EQ(c.local.ToBinary(), expected) << c.local.ToString();
  const std::string text = ToStoredText(c.local);
  EXPECT_EQ(text, std::to_string(expected));
  EXPECT_EQ(text.front(), '-');

  const auto back = ParseStoredText(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Kind(), DateTimeKind::Local);
  EXPECT_EQ(back->Ticks(), c.local.Ticks()) << back->ToString();
}

// The pairs stand on either side of each clock change. In March, 01:59:59 at +1 and 03:00:00 at +2
// are one second apart in UTC. In October the hour from 02:00 is left out, because its wall times
// occur twice and do not name a single moment.
INSTANTIATE_TEST_SUITE_P(
    AroundTransitions, StoredLocalBerlinTest,
    ::testing::Values(LocalCase{DateTime(2026, 1, 15, 12, 0, 0, DateTimeKind::Local), 1},
                      LocalCase{DateTime(2026, 7, 15, 12, 0, 0, DateTimeKind::Local), 2},
                      LocalCase{DateTime(2026, 3, 29, 1, 59, 59, DateTimeKind::Local), 1},
                      LocalCase{DateTime(2026, 3, 29, 3, 0, 0, DateTimeKind::Local), 2},
                      LocalCase{DateTime(2026, 10, 25, 1, 59, 59, DateTimeKind::Local), 2},
                      LocalCase{DateTime(2026, 10, 25, 3, 0, 0, DateTimeKind::Local), 1}));

class StoredAcrossTransitionTest : public ::testing::Test {
 protected:
  // The override is static and would outlast the test, leaving later tests with a frozen clock.
  void TearDown() override { Clock::ClearOverride(); }
  ScopedTimeZone zone_{"Europe/Berlin"};
};

TEST_F(StoredAcrossTransitionTest, SpringMomentStoredBeforeAndReadAfterKeepsItsInstant) {
  Clock::SetFixedNow(DateTime(CivilTicks(2026, 3, 29, 0, 30), DateTimeKind::Utc));
  const DateTime stored = Clock::Now();  // 01:30 CET
  ASSERT_EQ(stored.Ticks(), CivilTicks(2026, 3, 29, 1, 30));
  const std::string text = ToStoredText(stored);
  EXPECT_EQ(text, std::to_string(ExpectedLocalBinary(CivilTicks(2026, 3, 29, 1, 30), kTicksPerHour)));

  // Moving the clock past the change shows whether reading wrongly uses today's offset: +2 would
  // turn 00:30 UTC into 02:30 instead of 01:30.
  Clock::SetFixedNow(DateTime(CivilTicks(2026, 3, 29, 12, 0), DateTimeKind::Utc));  // now CEST, +2
  const auto read = ParseStoredText(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Ticks(), CivilTicks(2026, 3, 29, 1, 30)) << "the offset of the stored moment (+1) applies";
  EXPECT_EQ(Clock::ToUtc(*read).Ticks(), CivilTicks(2026, 3, 29, 0, 30));
  // Real time passed is 12:00 minus 00:30 UTC. Subtracting the wall times, 14:00 and 01:30, would
  // give 12.5 hours.
  EXPECT_EQ((Clock::UtcNow() - Clock::ToUtc(*read)).TotalHours(), 11.5);
}

TEST_F(StoredAcrossTransitionTest, AutumnMomentsInTheRepeatedHourKeepTheirInstants) {
  // Both 00:30 and 01:30 UTC read 02:30 on 2026-10-25; each must come back as its own instant.
  for (int utcHour : {0, 1}) {
    Clock::SetFixedNow(DateTime(CivilTicks(2026, 10, 25, utcHour, 30), DateTimeKind::Utc));
    const DateTime stored = Clock::Now();
    // The ticks are the same in both passes of the loop, so the value must also carry which of the
    // two hours it means; otherwise both would be stored as the same text.
    ASSERT_EQ(stored.Ticks(), CivilTicks(2026, 10, 25, 2, 30));
    const std::string text = ToStoredText(stored);
    EXPECT_EQ(text, std::to_string(static_cast<int64_t>(static_cast<uint64_t>(CivilTicks(2026, 10, 25, utcHour, 30)) |
                                                        kBit63)));
    // The clock moves to the next day so that reading cannot lean on the current moment to pick
    // the right hour.
    Clock::SetFixedNow(DateTime(CivilTicks(2026, 10, 26, 12, 0), DateTimeKind::Utc));
    const auto read = ParseStoredText(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Ticks(), CivilTicks(2026, 10, 25, 2, 30));
    EXPECT_EQ(Clock::ToUtc(*read).Ticks(), CivilTicks(2026, 10, 25, utcHour, 30)) << "UTC hour " << utcHour;
    EXPECT_EQ(ToStoredText(*read), text) << "writing it again gives the same text";
  }
}

TEST(StoredDateTimeTest, AValueReadInAnotherZoneKeepsItsInstant) {
  std::string text;
  {
    ScopedTimeZone zone("Europe/Berlin");
    text = ToStoredText(DateTime(2026, 7, 1, 9, 0, 0, DateTimeKind::Local));  // 07:00 UTC
  }
  // The Berlin zone has ended with its block; the same text is now read four hours behind UTC, so
  // 07:00 becomes 03:00.
  ScopedTimeZone zone("America/New_York");
  const auto read = ParseStoredText(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Ticks(), CivilTicks(2026, 7, 1, 3, 0));  // EDT, -4
  EXPECT_EQ(read->Kind(), DateTimeKind::Local);
}

TEST(StoredDateTimeTest, LocalValuesRoundTripThroughAWholeYearOfInstants) {
  // Lord Howe shifts its clocks by half an hour rather than a full one, which breaks code that
  // assumes whole hours.
  for (const char* name : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe"}) {
    ScopedTimeZone zone(name);
    int failures = 0;
    // Steps of 15 minutes give 35040 instants per zone and land several times inside each skipped
    // or repeated stretch. The failure limit applies to each zone separately.
    for (int64_t utc = CivilTicks(2026, 1, 1); utc < CivilTicks(2027, 1, 1) && failures < 5;
         utc += 15 * 60 * kTicksPerSecond) {
      const DateTime local = Clock::ToLocal(DateTime(utc, DateTimeKind::Utc));
      const auto back = DateTime::FromBinary(local.ToBinary());
      // Comparing wall ticks alone would miss a value that came back in the wrong half of a
      // repeated hour; the UTC comparison catches it.
      if (!back || back->Ticks() != local.Ticks() || Clock::ToUtc(*back).Ticks() != utc) {
        ADD_FAILURE() << name << ": instant " << DateTime(utc).ToString() << " local " << local.ToString();
        ++failures;
      }
    }
  }
}

TEST(StoredDateTimeTest, LocalValuesNearTheEndsOfTheRange) {
  {
    // Ahead of UTC: the first hours of 0001-01-01 have negative UTC ticks, stored below 2^62.
    ScopedTimeZone zone("XST-5");
    // In this form of zone name the sign counts westwards, so XST-5 is five hours ahead of UTC and
    // 02:00 lies three hours before tick 0.
    const DateTime early(1, 1, 1, 2, 0, 0, DateTimeKind::Local);
    const int64_t expected = static_cast<int64_t>((kBit62 - static_cast<uint64_t>(3 * kTicksPerHour)) | kBit63);
    EXPECT_EQ(early.ToBinary(), expected);
    const auto back = DateTime::FromBinary(expected);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Ticks(), early.Ticks());
  }
  {
    // Behind UTC: the last hours of 9999-12-31 have UTC ticks past the range, and still read back.
    ScopedTimeZone zone("YST+5");
    const DateTime late(9999, 12, 31, 23, 0, 0, DateTimeKind::Local);
    // The moment is 04:00 UTC on the day after the last date. Its ticks exceed kMaxTicks but stay
    // below bit 62, so no correction is added.
    EXPECT_EQ(late.ToBinary(), static_cast<int64_t>(static_cast<uint64_t>(late.Ticks() + 5 * kTicksPerHour) | kBit63));
    const auto back = DateTime::FromBinary(late.ToBinary());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Ticks(), late.Ticks());
    // UTC tick 0 is 19:00 the day before in this zone; such a time of day wraps onto the first day.
    const auto wrapped = DateTime::FromBinary(static_cast<int64_t>(kBit63));
    ASSERT_TRUE(wrapped.has_value());
    // Five hours before tick 0 is -5 hours; adding a day gives 19.
    EXPECT_EQ(wrapped->Ticks(), 19 * kTicksPerHour);
  }
}

TEST(StoredDateTimeTest, OutOfRangeBinaryValuesAreAbsent) {
  // With a zero offset the limits for local values are not shifted.
  ScopedTimeZone zone("UTC");
  const uint64_t beyond = static_cast<uint64_t>(DateTime::kMaxTicks) + 1;
  EXPECT_FALSE(DateTime::FromBinary(static_cast<int64_t>(beyond)).has_value());
  EXPECT_FALSE(DateTime::FromBinary(static_cast<int64_t>(beyond | kBit62)).has_value());
  // The largest number without a kind bit is about 4.6e18, well above the last valid tick at about
  // 3.2e18.
  EXPECT_FALSE(DateTime::FromBinary(static_cast<int64_t>(kBit62 - 1)).has_value());
  // Local values may lie past the range by their zone offset, as the test above shows, so this one
  // goes a whole day further to be refused.
  EXPECT_FALSE(DateTime::FromBinary(static_cast<int64_t>((beyond + kDayTicks) | kBit63)).has_value());
  EXPECT_TRUE(DateTime::FromBinary(DateTime::kMaxTicks).has_value());
  // This is the lowest int64_t. Its digits without the sign do not fit the type, so a parser that
  // reads the number first and negates it later would fail here.
  const auto minLocal = ParseStoredText("-9223372036854775808");  // bit 63 alone: UTC tick 0
  ASSERT_TRUE(minLocal.has_value());
  EXPECT_EQ(minLocal->Ticks(), 0);
  EXPECT_EQ(minLocal->Kind(), DateTimeKind::Local);
}

TEST(StoredDateTimeTest, TextsThatAreNotADecimalInt64AreAbsent) {
  // The two 19-digit numbers are one step beyond either end of int64_t. The others are empty or
  // partly numeric, or carry a plus sign, spaces, a line break or another notation; the whole text
  // must be the number.
  const char* junk[] = {"",   "abc", "12x", "99999999999999999999", "9223372036854775808", "-9223372036854775809",
                        "-",  "--1", "+5",  " 5",                   "5 ",                  "0x10",
                        "1e5", "5-", "\n-1"};
  for (const char* text : junk) EXPECT_FALSE(ParseStoredText(text).has_value()) << '"' << text << '"';
  // The explicit length keeps the zero byte in the view; without it the text would end at 12 and
  // be valid.
  EXPECT_FALSE(ParseStoredText(std::string_view("12\0", 3)).has_value());
  // Leading zeros are accepted, so several texts can stand for one value.
  EXPECT_TRUE(ParseStoredText("0005").has_value());
}

}  // namespace
}  // namespace fw
