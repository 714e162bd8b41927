// Cooldown buttons on the device clock: countdown and availability as the clock runs, across a
// restart, a daylight-saving night and a move to another time zone; the clock set back; bad stored
// times.
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Clock.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiSprite.h"
#include "game/economy/TimeBasedItem.h"
#include "tests/economy/WalletFixture.h"

namespace fw::game::test_economy {
namespace {

json CooldownButton(const char* type, double cooldown = 3600) {
  return {{"name", "Button"},
          {"components", json::array({{{"type", "TimeBasedItem"},
                                       {"fields",
                                        {{"itemIndex", 7},
                                         {"rewardType", type},
                                         {"timeBetweenOperations", cooldown},
                                         {"timerLabel", {{"ref", "timer"}}},
                                         {"timeIndicator", {{"ref", "fill"}}},
                                         {"availableEffect", {{"ref", "glow"}}}}}}})}};
}

class CooldownTest : public WalletTest {
 protected:
  void SetUp() override {
    WalletTest::SetUp();
    ASSERT_TRUE(Clock::SetTimeZone("Europe/Berlin"));
  }
  // The next app start on the same device: the frozen clock and the zone stay as they were.
  void Restart() {
    const DateTime now = Clock::UtcNow();
    WalletTest::Restart();
    ASSERT_TRUE(Clock::SetTimeZone("Europe/Berlin"));
    Clock::SetFixedNow(now);
  }
  static void At(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    Clock::SetFixedNow(DateTime(y, mo, d, h, mi, s, DateTimeKind::Local));
  }
  void Load(const char* type = "Video") {
    LoadWallet(
        {}, json::array({CooldownButton(type),
                         LabelInBox("timer"),
                         Panel("glow"),
                         {{"name", "fill"},
                          {"id", "fill"},
                          {"components", json::array({{{"type", "UiSprite"}, {"fields", {{"type", "Filled"}}}}})}}}));
    Frames(1);
    item_ = GameObject::Find("Button")->GetComponent<TimeBasedItem>();
  }
  // The button was last used at this local wall time.
  static void UsedAt(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    Prefs::SetDateTime(TimeBasedItem::TimeKey(7), DateTime(y, mo, d, h, mi, s, DateTimeKind::Local));
  }
  void Use() {
    item_->available = true;
    item_->OnVideoShown();
  }
  std::string Timer() { return Text("timer"); }
  float Fill() { return GameObject::Find("fill")->GetComponent<UiSprite>()->fillAmount(); }

  TimeBasedItem* item_ = nullptr;
};

TEST_F(CooldownTest, CountsDownFromTheLastUseAndBecomesAvailableAfterTheCooldown) {
  At(2027, 1, 5, 10, 0, 0);
  Load();
  Use();
  EXPECT_EQ(Prefs::GetString(TimeBasedItem::TimeKey(7)), ToStoredText(Clock::Now()));
  Clock::Advance(1.0);
  Frames(1);
  EXPECT_EQ(Timer(), "59m:59s");
  EXPECT_FALSE(item_->available);
  EXPECT_FALSE(Shown("glow"));
  Clock::Advance(1799.0);
  Frames(1);
  EXPECT_EQ(Timer(), "30m:00s");
  EXPECT_NEAR(Fill(), 0.5f, 1e-4);
  Clock::Advance(1799.0);
  Frames(1);
  EXPECT_FALSE(item_->available) << "10:59:59";
  Clock::Advance(1.0);
  Frames(1);
  EXPECT_TRUE(item_->available) << "11:00:00";
  EXPECT_EQ(Timer(), "GET MONEY!");
  EXPECT_TRUE(Shown("glow"));
  EXPECT_FLOAT_EQ(Fill(), 1.0f);
}

TEST_F(CooldownTest, AFreeButtonSaysFreeWhileAvailable) {
  At(2027, 1, 5, 10);
  UsedAt(2027, 1, 5, 8);
  Load("Free");
  EXPECT_TRUE(item_->available);
  EXPECT_EQ(Timer(), "FREE!");
}

TEST_F(CooldownTest, TheCooldownCarriesAcrossARestart) {
  At(2027, 1, 5, 10);
  Load();
  Use();
  Restart();
  Clock::Advance(1800.0);
  Load();
  EXPECT_FALSE(item_->available);
  EXPECT_EQ(Timer(), "30m:00s");
  Restart();
  Clock::Advance(1800.0);
  Load();
  EXPECT_TRUE(item_->available);
}

TEST_F(CooldownTest, ANeverUsedButtonCountsFromTheStartOfTheRun) {
  At(2027, 1, 5, 10);
  Load();
  EXPECT_FALSE(item_->available) << "nothing stored: the cooldown starts now";
  EXPECT_FALSE(Prefs::HasKey(TimeBasedItem::TimeKey(7)));
  Clock::Advance(3600.0);
  Frames(1);
  EXPECT_TRUE(item_->available);
}

// One real hour after the use the button is available, whatever the wall clock did meanwhile.
struct ClockCase {
  const char* what;
  int usedDay, usedMonth, usedUtcHour, usedUtcMinute;  // in Berlin
  const char* zoneAfter;
  int checkHour, checkMinute;  // local wall time in zoneAfter, one real hour minus a second later
  const char* timerThen;
};

class CooldownAcrossClockChanges : public CooldownTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(CooldownAcrossClockChanges, LastsOneRealHour) {
  const ClockCase& c = GetParam();
  const DateTime usedUtc(2026, c.usedMonth, c.usedDay, c.usedUtcHour, c.usedUtcMinute, 0, DateTimeKind::Utc);
  Clock::SetFixedNow(usedUtc);
  Load();
  Use();
  Restart();
  ASSERT_TRUE(Clock::SetTimeZone(c.zoneAfter));
  Clock::SetFixedNow(usedUtc + TimeSpan::FromSeconds(3599));
  EXPECT_EQ(Clock::Now().Hour(), c.checkHour) << c.what;
  EXPECT_EQ(Clock::Now().Minute(), c.checkMinute) << c.what;
  Load();
  EXPECT_FALSE(item_->available) << c.what;
  EXPECT_EQ(Timer(), c.timerThen) << c.what;
  Clock::Advance(1.0);
  Frames(1);
  EXPECT_TRUE(item_->available) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Berlin, CooldownAcrossClockChanges,
    ::testing::Values(
        // Spring forward: used at 01:30 CET, an hour later the wall clock reads 03:30 CEST.
        ClockCase{"spring forward", 29, 3, 0, 30, "Europe/Berlin", 3, 29, "0m:01s"},
        // Fall back: used at the first 02:30 (CEST), an hour later the wall clock reads 02:30 CET again.
        ClockCase{"fall back", 25, 10, 0, 30, "Europe/Berlin", 2, 29, "0m:01s"},
        // Used at 10:00 in Berlin, then the device moves six hours west: the local time jumps back,
        // the cooldown does not; or eight hours east.
        ClockCase{"moved to New York", 5, 6, 8, 0, "America/New_York", 4, 59, "0m:01s"},
        ClockCase{"moved to Tokyo", 5, 6, 8, 0, "Asia/Tokyo", 17, 59, "0m:01s"}));

TEST_F(CooldownTest, AClockSetBackRestartsTheCooldownFromNowAndNeverShowsMoreThanIt) {
  At(2027, 1, 5, 10);
  Load();
  Use();
  Clock::Advance(600.0);
  Frames(1);
  EXPECT_EQ(Timer(), "50m:00s");
  LogCapture log;
  Clock::Advance(-86400.0);  // a day back
  Frames(1);
  EXPECT_EQ(Timer(), "60m:00s") << "never more than the cooldown, never negative";
  EXPECT_TRUE(log.Contains("lies ahead of the clock"));
  EXPECT_EQ(Prefs::GetString(TimeBasedItem::TimeKey(7)), ToStoredText(Clock::Now())) << "the restart is stored";
  Clock::Advance(3599.0);
  Frames(1);
  EXPECT_EQ(Timer(), "0m:01s");
  Clock::Advance(1.0);
  Frames(1);
  EXPECT_TRUE(item_->available) << "locked one cooldown from the set-back, not a day more";
  // A restart after the set-back finds the stored restart, not the old future time.
  Use();
  Restart();
  Clock::Advance(3600.0);
  Load();
  EXPECT_TRUE(item_->available);
}

TEST_F(CooldownTest, BadStoredTimesAreLoggedAndGiveADefinedState) {
  const std::string farFuture = ToStoredText(DateTime(9999, 12, 30, 0, 0, 0, DateTimeKind::Local));
  struct Bad {
    std::string stored;
    bool availableAtOnce;
    const char* logLine;
  };
  const Bad cases[] = {
      {"not a number", false, "holds no stored date-time"},
      {"12abc", false, "holds no stored date-time"},
      {"", false, "holds no stored date-time"},
      {farFuture, false, "lies ahead of the clock"},
      {"0", true, ""},  // the minimum date: long ago
  };
  for (const Bad& c : cases) {
    At(2027, 1, 5, 10);
    Prefs::SetString(TimeBasedItem::TimeKey(7), c.stored);
    LogCapture log;
    Load();
    EXPECT_EQ(item_->available, c.availableAtOnce) << '"' << c.stored << '"';
    if (*c.logLine) {
      EXPECT_TRUE(log.Contains(c.logLine)) << '"' << c.stored << '"';
    }
    EXPECT_LE(item_->SecondsLeft(), 3600.0f) << '"' << c.stored << '"';
    if (!c.availableAtOnce) {
      Clock::Advance(3600.0);
      Frames(1);
      EXPECT_TRUE(item_->available) << '"' << c.stored << '"' << ": available one cooldown later";
    }
    Restart();
  }
}

}  // namespace
}  // namespace fw::game::test_economy
