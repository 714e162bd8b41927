// The device clock: test control of "now", local offsets from the C library's time zone, and how wall
// times in daylight-saving gaps and repeated hours map to instants.
#include "engine/device/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "tests/device/CivilTicks.h"

namespace fw {
namespace {

using test::CivilTicks;
using test::kTicksPerHour;
using test::kTicksPerSecond;

// Expected values go through CivilTicks, not DateTime's own calendar code, so an error there
// cannot cancel itself out in a comparison.
DateTime Utc(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  return DateTime(CivilTicks(y, m, d, hh, mm, ss), DateTimeKind::Utc);
}

// Stores the wall-clock digits as they stand. Local(2026, 7, 1, 12) has the ticks of 12:00
// whatever zone is set; the offset comes in when Clock converts the value.
DateTime Local(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  return DateTime(CivilTicks(y, m, d, hh, mm, ss), DateTimeKind::Local);
}

// The override is static state shared by the whole process. It is cleared before each test as well
// as after, so a fixed time left by a test outside this fixture cannot leak in.
class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { Clock::ClearOverride(); }
  void TearDown() override { Clock::ClearOverride(); }
};

TEST_F(ClockTest, FixedNowIsReturnedAndAdvancedExactly) {
  Clock::SetFixedNow(Utc(2026, 3, 28, 23, 0, 0));
  EXPECT_TRUE(Clock::HasOverride());
  EXPECT_EQ(Clock::UtcNow().Ticks(), CivilTicks(2026, 3, 28, 23));
  EXPECT_EQ(Clock::UtcNow().Kind(), DateTimeKind::Utc);

  // The number is in seconds: 90.5 is 1 min 30 s plus half a second. CivilTicks takes whole
  // seconds only, so the half is added as 5,000,000 ticks.
  Clock::Advance(90.5);
  EXPECT_EQ(Clock::UtcNow().Ticks(), CivilTicks(2026, 3, 28, 23, 1, 30) + kTicksPerSecond / 2);
  Clock::Advance(TimeSpan::FromHours(-1));
  EXPECT_EQ(Clock::UtcNow().Ticks(), CivilTicks(2026, 3, 28, 22, 1, 30) + kTicksPerSecond / 2);

  // The frozen time does not move by itself.
  EXPECT_EQ(Clock::UtcNow(), Clock::UtcNow());
}

TEST_F(ClockTest, AdvanceClampsAtTheEndsOfTheDateRange) {
  // Five ticks below the top, adding INT64_MAX would overflow int64_t, so the sum has to saturate
  // before it is stored. The second step takes kMaxTicks below zero and must stop at kMinTicks.
  Clock::SetFixedNow(DateTime(DateTime::kMaxTicks - 5, DateTimeKind::Utc));
  Clock::Advance(TimeSpan(INT64_MAX));
  EXPECT_EQ(Clock::UtcNow().Ticks(), DateTime::kMaxTicks);
  Clock::Advance(TimeSpan(INT64_MIN));
  EXPECT_EQ(Clock::UtcNow().Ticks(), DateTime::kMinTicks);
}

// Advance needs a fixed time to move. Without one it must not create an override as a side effect,
// and the warning has to name the call.
TEST_F(ClockTest, AdvanceWithoutFixedTimeIsRefusedWithAWarning) {
  LogCapture cap;
  Clock::Advance(60.0);
  EXPECT_FALSE(Clock::HasOverride());
  EXPECT_TRUE(cap.Contains("Clock::Advance"));
}

TEST_F(ClockTest, ClearOverrideReturnsToTheSystemClock) {
  Clock::SetFixedNow(Utc(2001, 1, 1));
  Clock::ClearOverride();
  EXPECT_FALSE(Clock::HasOverride());
  const auto system = std::chrono::system_clock::now().time_since_epoch();
  // A tick is 100 ns, so microseconds times 10 gives ticks: one second is 1,000,000 us, or
  // 10,000,000 ticks. At this size neighbouring doubles are 128 ticks apart, far below the
  // tolerance of 600,000,000.
  const int64_t systemTicks =
      test::kTicksAt1970 + std::chrono::duration_cast<std::chrono::microseconds>(system).count() * 10;
  // Same clock read twice in a row; a minute is far more than the gap between the two reads.
  EXPECT_NEAR(static_cast<double>(Clock::UtcNow().Ticks()), static_cast<double>(systemTicks), 60.0 * kTicksPerSecond);
}

TEST_F(ClockTest, SetFixedNowTakesLocalValuesAsWallTime) {
  // The zone has to be in force before SetFixedNow, which turns the local value into an instant:
  // 12:00 in a Berlin July is two hours ahead, so 10:00 UTC.
  ScopedTimeZone zone("Europe/Berlin");
  Clock::SetFixedNow(Local(2026, 7, 1, 12));
  EXPECT_EQ(Clock::UtcNow().Ticks(), CivilTicks(2026, 7, 1, 10));
  // This differs from Clock::ToUtc, which reads an unspecified value as local.
  Clock::SetFixedNow(DateTime(CivilTicks(2026, 7, 1, 12)));  // unspecified: taken as universal
  EXPECT_EQ(Clock::UtcNow().Ticks(), CivilTicks(2026, 7, 1, 12));
}

// The offset is in seconds to be added to universal time, so 19800 is +5:30. In POSIX strings the
// sign runs the other way: "XST-5" is five hours ahead of UTC.
struct OffsetCase {
  const char* zone;
  DateTime utc;
  int offsetSeconds;
};

class ClockOffsetTest : public ::testing::TestWithParam<OffsetCase> {
 protected:
  void TearDown() override { Clock::ClearOverride(); }
};

// Takes one instant out to local time and back. The row for 2026-10-25 00:59:59 UTC is the hard
// one: it reads 02:59:59, a wall time that occurs twice, and the way back works only if the local
// value still knows which occurrence it was.
TEST_P(ClockOffsetTest, NowIsUniversalTimePlusTheOffsetInForce) {
  const OffsetCase& c = GetParam();
  ScopedTimeZone zone(c.zone);
  const int64_t offset = int64_t{c.offsetSeconds} * kTicksPerSecond;
  EXPECT_EQ(Clock::LocalOffsetAt(c.utc).Ticks(), offset);

  Clock::SetFixedNow(c.utc);
  const DateTime now = Clock::Now();
  EXPECT_EQ(now.Kind(), DateTimeKind::Local);
  EXPECT_EQ(now.Ticks(), c.utc.Ticks() + offset) << now.ToString();
  EXPECT_EQ(Clock::ToUtc(now).Ticks(), c.utc.Ticks()) << "the local value keeps its instant";
  EXPECT_EQ(Clock::LocalOffsetAt(now).Ticks(), offset) << "a wall time resolves to the same offset";
}

// The Berlin changes are tested one second before and exactly at the switch, so a boundary that is
// off by one fails. Lord Howe has summer time in January and a half-hour step. The last row has a
// fixed offset and checks an instant long before 1970.
INSTANTIATE_TEST_SUITE_P(
    Zones, ClockOffsetTest,
    ::testing::Values(OffsetCase{"UTC", Utc(2026, 1, 15, 12), 0},
                      OffsetCase{"Europe/Berlin", Utc(2026, 1, 15, 12), 3600},
                      OffsetCase{"Europe/Berlin", Utc(2026, 7, 15, 12), 7200},
                      // Spring forward at 01:00 UTC (02:00 CET becomes 03:00 CEST).
                      OffsetCase{"Europe/Berlin", Utc(2026, 3, 29, 0, 59, 59), 3600},
                      OffsetCase{"Europe/Berlin", Utc(2026, 3, 29, 1, 0, 0), 7200},
                      // Fall back at 01:00 UTC (03:00 CEST becomes 02:00 CET).
                      OffsetCase{"Europe/Berlin", Utc(2026, 10, 25, 0, 59, 59), 7200},
                      OffsetCase{"Europe/Berlin", Utc(2026, 10, 25, 1, 0, 0), 3600},
                      OffsetCase{"America/New_York", Utc(2026, 1, 15, 12), -5 * 3600},
                      OffsetCase{"America/New_York", Utc(2026, 7, 15, 12), -4 * 3600},
                      OffsetCase{"Asia/Kolkata", Utc(2026, 7, 15, 12), 19800},
                      OffsetCase{"Australia/Lord_Howe", Utc(2026, 1, 15, 12), 11 * 3600},
                      OffsetCase{"Australia/Lord_Howe", Utc(2026, 7, 15, 12), 10 * 3600 + 1800},
                      OffsetCase{"XST-5", Utc(1, 1, 1, 12), 5 * 3600}));

// The read-back differs from the input only for wall times that a gap skips: 02:30 on 29 March
// becomes 01:30 UTC, which reads 03:30.
struct WallCase {
  const char* zone;
  DateTime local;
  DateTime expectedUtc;
  DateTime expectedReadBack;  // the wall time of that instant
};

class ClockWallTimeTest : public ::testing::TestWithParam<WallCase> {};

TEST_P(ClockWallTimeTest, WallTimeMapsToOneInstant) {
  const WallCase& c = GetParam();
  ScopedTimeZone zone(c.zone);
  // These local values are built from ticks alone, so they carry no mark of a repeated hour and
  // take the default choice.
  const DateTime utc = Clock::ToUtc(c.local);
  EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(utc.Ticks(), c.expectedUtc.Ticks()) << utc.ToString();
  EXPECT_EQ(Clock::ToLocal(utc).Ticks(), c.expectedReadBack.Ticks()) << Clock::ToLocal(utc).ToString();
}

// In Sydney the seasons are reversed: April repeats an hour and October skips one. For 02:30 on 4
// October the earlier offset, +10, gives 16:30 UTC on the 3rd; that is after the switch, so +11
// applies and it reads 03:30. On Lord Howe 01:30 to 02:00 repeats, and 01:45 at the standard
// +10:30 is 15:15 UTC.
INSTANTIATE_TEST_SUITE_P(
    GapsAndRepeats, ClockWallTimeTest,
    ::testing::Values(
        WallCase{"Europe/Berlin", Local(2026, 3, 29, 1, 30), Utc(2026, 3, 29, 0, 30), Local(2026, 3, 29, 1, 30)},
        // Skipped by the gap: the offset before it (+1) applies, so it reads back an hour later.
        WallCase{"Europe/Berlin", Local(2026, 3, 29, 2, 30), Utc(2026, 3, 29, 1, 30), Local(2026, 3, 29, 3, 30)},
        WallCase{"Europe/Berlin", Local(2026, 3, 29, 3, 0), Utc(2026, 3, 29, 1, 0), Local(2026, 3, 29, 3, 0)},
        // Repeated hour: standard time (the later occurrence) unless marked otherwise.
        WallCase{"Europe/Berlin", Local(2026, 10, 25, 2, 30), Utc(2026, 10, 25, 1, 30), Local(2026, 10, 25, 2, 30)},
        WallCase{"Europe/Berlin", Local(2026, 10, 25, 1, 59, 59), Utc(2026, 10, 24, 23, 59, 59),
                 Local(2026, 10, 25, 1, 59, 59)},
        WallCase{"Europe/Berlin", Local(2026, 10, 25, 3, 0), Utc(2026, 10, 25, 2, 0), Local(2026, 10, 25, 3, 0)},
        WallCase{"America/New_York", Local(2026, 3, 8, 2, 30), Utc(2026, 3, 8, 7, 30), Local(2026, 3, 8, 3, 30)},
        WallCase{"America/New_York", Local(2026, 11, 1, 1, 30), Utc(2026, 11, 1, 6, 30), Local(2026, 11, 1, 1, 30)},
        WallCase{"Australia/Sydney", Local(2026, 4, 5, 2, 30), Utc(2026, 4, 4, 16, 30), Local(2026, 4, 5, 2, 30)},
        WallCase{"Australia/Sydney", Local(2026, 10, 4, 2, 30), Utc(2026, 10, 3, 16, 30), Local(2026, 10, 4, 3, 30)},
        // Lord Howe moves by half an hour.
        WallCase{"Australia/Lord_Howe", Local(2026, 4, 5, 1, 45), Utc(2026, 4, 4, 15, 15), Local(2026, 4, 5, 1, 45)}));

TEST(ClockRepeatedHourTest, TheDaylightOccurrenceIsRememberedThroughTheRoundTrip) {
  ScopedTimeZone zone("Europe/Berlin");
  // 00:30 and 01:30 UTC on 2026-10-25 both read 02:30 local.
  const DateTime first = Clock::ToLocal(Utc(2026, 10, 25, 0, 30));
  const DateTime second = Clock::ToLocal(Utc(2026, 10, 25, 1, 30));
  EXPECT_EQ(first.Ticks(), CivilTicks(2026, 10, 25, 2, 30));
  EXPECT_EQ(second.Ticks(), CivilTicks(2026, 10, 25, 2, 30));
  // Both values have equal ticks, so the occurrence must travel in the DateTime beside them. Code
  // that rebuilds a local value from Ticks() loses it and gets the later instant, 01:30 UTC.
  EXPECT_EQ(Clock::ToUtc(first).Ticks(), CivilTicks(2026, 10, 25, 0, 30));
  EXPECT_EQ(Clock::ToUtc(second).Ticks(), CivilTicks(2026, 10, 25, 1, 30));
  EXPECT_EQ(Clock::LocalOffsetAt(first).Ticks(), 2 * kTicksPerHour);
  EXPECT_EQ(Clock::LocalOffsetAt(second).Ticks(), 1 * kTicksPerHour);
}

TEST(ClockKindsTest, ConversionsFollowTheKindOfTheValue) {
  // A fixed offset without daylight saving keeps the arithmetic plain: noon becomes 17:00 going to
  // local and 07:00 going to universal time.
  ScopedTimeZone zone("XST-5");
  const int64_t noon = CivilTicks(2026, 6, 1, 12);
  // Unspecified is taken as universal by ToLocal and as local by ToUtc.
  EXPECT_EQ(Clock::ToLocal(DateTime(noon)).Ticks(), noon + 5 * kTicksPerHour);
  EXPECT_EQ(Clock::ToUtc(DateTime(noon)).Ticks(), noon - 5 * kTicksPerHour);
  // A value already of the target kind must pass through unchanged; a second conversion would
  // shift it by five hours.
  EXPECT_EQ(Clock::ToLocal(DateTime(noon, DateTimeKind::Local)).Ticks(), noon);
  EXPECT_EQ(Clock::ToUtc(DateTime(noon, DateTimeKind::Utc)).Ticks(), noon);
  EXPECT_EQ(Clock::ToLocal(DateTime(noon)).Kind(), DateTimeKind::Local);
  EXPECT_EQ(Clock::ToUtc(DateTime(noon)).Kind(), DateTimeKind::Utc);
  // Beyond the date range the results clamp.
  EXPECT_EQ(Clock::ToLocal(DateTime::MaxValue()).Ticks(), DateTime::kMaxTicks);
  // Five hours before tick 0 would be -180,000,000,000, which no DateTime can hold, so the result
  // stays at 0.
  EXPECT_EQ(Clock::ToUtc(DateTime(0, DateTimeKind::Local)).Ticks(), 0);
}

TEST_F(ClockTest, TodayIsLocalMidnight) {
  ScopedTimeZone zone("Europe/Berlin");
  // The universal date is still the 29th, so cutting the time off UtcNow would give the wrong day.
  // The local time has to be worked out first.
  Clock::SetFixedNow(Utc(2026, 3, 29, 23, 30));  // 01:30 on the 30th in Berlin
  const DateTime today = Clock::Today();
  EXPECT_EQ(today.Ticks(), CivilTicks(2026, 3, 30));
  EXPECT_EQ(today.Kind(), DateTimeKind::Local);
}

TEST(ScopedTimeZoneTest, RestoresThePreviousZoneOrItsAbsence) {
  const char* original = std::getenv("TZ");
  // The text is copied because unsetenv and setenv may invalidate the pointer from getenv. After
  // this, original only tells whether the variable was set.
  const std::string saved = original ? original : "";
  // Starting with no variable at all lets the last check tell a removed variable from one restored
  // to some value.
  unsetenv("TZ");
  {
    ScopedTimeZone outer("America/New_York");
    {
      ScopedTimeZone inner("Europe/Berlin");
      EXPECT_STREQ(std::getenv("TZ"), "Europe/Berlin");
      // The offset is checked beside the variable because the C library keeps its own parsed zone;
      // changing TZ alone need not update it.
      EXPECT_EQ(Clock::LocalOffsetAt(Utc(2026, 1, 15)).Ticks(), kTicksPerHour);
    }
    EXPECT_STREQ(std::getenv("TZ"), "America/New_York");
    EXPECT_EQ(Clock::LocalOffsetAt(Utc(2026, 1, 15)).Ticks(), -5 * kTicksPerHour);
  }
  EXPECT_EQ(std::getenv("TZ"), nullptr);
  if (original) setenv("TZ", saved.c_str(), 1);
}

TEST(ClockTimeZoneTest, SetTimeZoneTakesZoneDatabaseNamesAndRefusesTheRest) {
  ScopedTimeZone guard("UTC");  // puts the variable back whatever the test sets
  ASSERT_TRUE(Clock::SetTimeZone("Europe/Berlin"));
  EXPECT_EQ(Clock::LocalOffsetAt(Utc(2026, 1, 15)).Ticks(), kTicksPerHour);
  ASSERT_TRUE(Clock::SetTimeZone("America/New_York"));
  EXPECT_EQ(Clock::LocalOffsetAt(Utc(2026, 7, 15)).Ticks(), -4 * kTicksPerHour);
  ASSERT_TRUE(Clock::SetTimeZone("UTC"));
  EXPECT_EQ(Clock::LocalOffsetAt(Utc(2026, 7, 15)).Ticks(), 0);

  // Unknown names would silently read as universal time; paths must not reach outside the database.
  const char* refused[] = {
      "",       "Mars/Olympus",   "../../etc/passwd", "/etc/localtime", "Europe/Berlin;x", "Europe/../Europe/Berlin",
      "Europe", "Europe/Berlin\n"};
  // Tokyo's +9 matches none of the other zones here, so a refused name that still took effect, or
  // fell back to universal time, shows up as a different offset. The list includes "Europe", a
  // directory, and a path with ".." that would lead back to a real zone.
  ASSERT_TRUE(Clock::SetTimeZone("Asia/Tokyo"));
  for (const char* zone : refused) {
    EXPECT_FALSE(Clock::SetTimeZone(zone)) << zone;
    EXPECT_EQ(Clock::LocalOffsetAt(Utc(2026, 1, 15)).Ticks(), 9 * kTicksPerHour) << zone << " changed the zone";
  }
}

}  // namespace
}  // namespace fw
