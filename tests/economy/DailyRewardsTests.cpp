// The daily reward calendar of the shipped scene, played by tapping its buttons, on network time
// from a loopback server and a device clock and time zone fixed by the test; its reward series and
// day window; and network time under timeouts and bad settings.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Clock.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/economy/ClaimButton.h"
#include "game/economy/CustomCurrencyData.h"
#include "game/economy/DailyRewardClaimController.h"
#include "game/economy/DailyRewardsController.h"
#include "game/economy/InternetTime.h"
#include "tests/economy/ShippedSceneFixture.h"

namespace fw::game::test_economy {
namespace {

// These are object paths in the shipped scene, so renaming or moving an object there breaks the
// taps and checks below.
const std::string kOpen = "UI Root/StartPanel/DailyButton";
const std::string kWindow = "UI Root/DailyRewards/CalendarWindow";
const std::string kClaim = kWindow + "/ClaimButton";
const std::string kClose = kWindow + "/CloseButton";
const std::string kOffline = "UI Root/DailyRewards/OfflineDialog";
const std::string kOfflineOk = kOffline + "/CloseButton";

class DailyRewardsTest : public ShippedSceneTest {
 protected:
  void SetUp() override {
    ShippedSceneTest::SetUp();
    DeviceClock(1994, 11, 15, 15, 0);
    NetworkClock(1994, 11, 15, 15, 0);
  }

  // A finger on the start screen's button; the answer lands in the next frame.
  void Open() {
    ASSERT_TRUE(fw::test::TapObject(kOpen));
    Frames(1);
  }
  void Claim() {
    ASSERT_TRUE(fw::test::TapObject(kClaim));
    Frames(1);
  }
  // A new app start on the given network day, then the calendar opened.
  void StartAndOpen(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    // The network day is set before the start, so the requests of the new run already get it.
    // Prefs are kept, which is what carries a claim from one StartAndOpen to the next.
    NetworkClock(y, mo, d, h, mi, s);
    StartGame();
    Open();
  }

  DailyRewardsController& Calendar() { return *DailyRewardsController::Instance.Get(); }
  // Both the ClaimButton and the Button on the same object must be enabled. A missing object
  // counts as not claimable.
  bool Claimable() {
    GameObject* go = Object(kClaim);
    return go && go->GetComponent<ClaimButton>()->isEnabled && go->GetComponent<Button>()->isEnabled();
  }
  // The active day (from 1) as the displays show it: the one with its active frame on; 0 for none.
  int ShownActiveDay() {
    // Two or more active frames give -1, which no test expects, so a display left on from the day
    // before cannot pass for the right one.
    int active = 0;
    for (int n = 1; n <= 7; ++n) {
      if (Active(kWindow + "/DaysView/Days/Day" + std::to_string(n) + "/ActiveBg")) active = active ? -1 : n;
    }
    return active;
  }
  bool ShownTaken(int n) { return Active(kWindow + "/DaysView/Days/Day" + std::to_string(n) + "/Claimed"); }
  std::string ShownValue(int n) {
    GameObject* go = Object(kWindow + "/DaysView/Days/Day" + std::to_string(n) + "/Value");
    if (!go || !go->activeInHierarchy()) return "(hidden)";
    return go->GetComponent<Label>()->text;
  }
  static std::optional<DateTime> StoredNextClaim() { return Prefs::GetDateTime("DailyRewardLastClaimDate"); }
};

// Opening asks for the time and shows day one. The claim asks again, and with that answer it pays
// and stores the day, its claim mark and the next claim moment.
TEST_F(DailyRewardsTest, FirstOpenEverShowsDayOneAndAClaimPaysAndStoresTheNextMidnight) {
  StartGame();
  EXPECT_FALSE(Active(kWindow));
  Open();
  ASSERT_TRUE(Active(kWindow));
  EXPECT_FALSE(Active(kOffline));
  // The controller counts days from 0 and the displays from 1, so day 1 on screen is index 0 here
  // and in the DailyRewardDay keys.
  EXPECT_EQ(Calendar().currentRewardDay, 0);
  EXPECT_EQ(ShownActiveDay(), 1);
  EXPECT_TRUE(Claimable());
  EXPECT_EQ(ShownValue(1), "100");
  EXPECT_EQ(ShownValue(6), "850");
  const int before = Money();

  // Recording starts after the calendar is open, so the single http line below belongs to the
  // claim and not to the opening.
  engine().trace().Record(true);
  Claim();
  EXPECT_EQ(Money(), before + 100);
  // The claim asked the network once and played the money day's sound.
  const auto http = engine().trace().LinesOf("http");
  ASSERT_EQ(http.size(), 1u);
  EXPECT_EQ(http[0]["url"], server_.Url("/"));
  ASSERT_EQ(engine().trace().LinesOf("httpAnswer").size(), 1u);
  EXPECT_EQ(engine().trace().LinesOf("httpAnswer")[0]["status"], 200);
  bool rewardSound = false;
  for (const auto& line : engine().trace().LinesOf("sound")) rewardSound |= line.value("clip", "") == "getReward";
  EXPECT_TRUE(rewardSound);
  // DailyRewardDay holds the index of the day claimed last, here 0, and the default of -1 tells a
  // stored 0 from no entry. DailyRewardDay_0 is the claim mark of that day.
  EXPECT_EQ(Prefs::GetInt("DailyRewardDay", -1), 0);
  EXPECT_EQ(Prefs::GetInt("DailyRewardDay_0"), 1);
  ASSERT_TRUE(StoredNextClaim());
  EXPECT_EQ(*StoredNextClaim(), DateTime(1994, 11, 16, 0, 0, 0, DateTimeKind::Local));
  // The stored text is the local form: negative.
  EXPECT_EQ(Prefs::GetString("DailyRewardLastClaimDate").front(), '-');
  EXPECT_TRUE(ShownTaken(1));
  EXPECT_EQ(ShownActiveDay(), 0);
  EXPECT_FALSE(Claimable());
  // Today's reward is taken: the start screen's button goes.
  EXPECT_FALSE(Active(kOpen));

  // The button stays off up to midnight, however often it is tapped.
  EXPECT_FALSE(fw::test::TapObject(kClaim));
  EXPECT_EQ(Money(), before + 100);
}

// The stored moment is 16 November 00:00. At 23:00 on the 15th it is still ahead, so nothing is
// offered. On the 16th, 10:00 is 36000 s past it and 23:59:59 is 86399 s past it, both within the
// one-day window, so day 2 opens. 10:00 on the 17th is 122400 s past it: the cycle starts over at
// day 1 and the old claim marks are deleted.
TEST_F(DailyRewardsTest, ReopeningDecidesTheDayByTheTimeSinceTheNextClaimMoment) {
  struct Case {
    const char* name;
    int day, hour, minute, second;
    int activeDay;  // shown active day after reopening (0: none)
    bool claimable;
    bool marksKept;  // day 1's claim mark survives
  } cases[] = {
      {"later the same day", 15, 23, 0, 0, 0, false, true},
      {"next day 10:00", 16, 10, 0, 0, 2, true, true},
      {"next day 23:59:59", 16, 23, 59, 59, 2, true, true},
      {"two days later", 17, 10, 0, 0, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::DeleteAll();
    StartAndOpen(1994, 11, 15, 15, 0);
    Claim();
    StartAndOpen(1994, 11, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(ShownActiveDay(), c.activeDay);
    EXPECT_EQ(Claimable(), c.claimable);
    EXPECT_EQ(Prefs::HasKey("DailyRewardDay_0"), c.marksKept);
    EXPECT_EQ(ShownTaken(1), c.marksKept);
  }
}

// From the second day on, each claim falls at noon, 12 hours after the midnight stored by the
// claim before it, so the window does not lapse.
TEST_F(DailyRewardsTest, AWeekOfClaimsPaysTheSeriesAndStartsOverAfterTheLastDay) {
  int start = 0;
  int crystals = 0;
  for (int day = 0; day < 7; ++day) {
    SCOPED_TRACE(day);
    StartAndOpen(1994, 11, 15 + day, 12);
    if (day == 0) start = Money();
    if (day == 6) crystals = CustomCurrencyData::Instance->currentValue;
    ASSERT_EQ(ShownActiveDay(), day + 1);
    Claim();
    EXPECT_EQ(Prefs::GetInt("DailyRewardDay", -1), day);
  }
  // 100 + 150 + 250 + 400 + 600 + 850 money; day 7 pays 100 crystals into the crystal store.
  EXPECT_EQ(Money(), start + 2350);
  EXPECT_EQ(ShownValue(7), "100");
  EXPECT_EQ(Calendar().dailyRewards[6].rewardType, DailyRewardType::Crystals);
  EXPECT_EQ(CustomCurrencyData::Instance->currentValue, crystals + 100);
  EXPECT_EQ(Prefs::GetInt("CustomCurrencyValue"), crystals + 100);

  // 22 November is the day right after the seventh claim, so no day was missed: day 1 comes back
  // because the series ended, and the seven marks are cleared with it.
  StartAndOpen(1994, 11, 22, 12);
  EXPECT_EQ(ShownActiveDay(), 1);
  EXPECT_TRUE(Claimable());
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(Prefs::HasKey("DailyRewardDay_" + std::to_string(i))) << i;
}

// Time passes here by frames, not by a new start. From 23:59:00 the controller's own clock needs
// 60 s to reach midnight, and only then may it ask the network again.
TEST_F(DailyRewardsTest, LeftOpenOverMidnightFetchesOnceAndOpensTheNextDay) {
  StartAndOpen(1994, 11, 15, 23, 59, 0);
  Claim();
  EXPECT_FALSE(Claimable());
  const int asked = hits_;
  NetworkClock(1994, 11, 16, 0, 0, 2);
  // A minute of play: the controller's clock passes midnight after 60 s.
  Seconds(59.0);
  EXPECT_EQ(hits_, asked);
  EXPECT_FALSE(Claimable());
  // 59 + 5 = 64 s, which is past midnight: one more request goes out, and its answer of 00:00:02
  // lies 2 s into the window of day 2.
  Seconds(5.0);
  EXPECT_EQ(hits_, asked + 1);
  EXPECT_EQ(ShownActiveDay(), 2);
  EXPECT_TRUE(Claimable());
  // Only once, however long it stays open in the new day's window.
  Seconds(30.0);
  EXPECT_EQ(hits_, asked + 1);
}

// Going by the device, 22 November would lie far past the window that began on 16 November at
// 00:00, and day 1 would be offered again. By the network it is only 16:00 on the day of the
// claim, so nothing may be offered or paid.
TEST_F(DailyRewardsTest, MovingTheDeviceClockGivesNoExtraDay) {
  StartAndOpen(1994, 11, 15, 15, 0);
  Claim();
  const int paid = Money();
  // The device says a week went by; the network says an hour.
  DeviceClock(1994, 11, 22, 16, 0);
  StartAndOpen(1994, 11, 15, 16, 0);
  EXPECT_EQ(ShownActiveDay(), 0);
  EXPECT_FALSE(Claimable());
  EXPECT_FALSE(fw::test::TapObject(kClaim));
  EXPECT_EQ(Money(), paid);
  EXPECT_EQ(Prefs::GetInt("DailyRewardDay", -1), 0);
}

// The window has to be measured on the local wall clock. 31 October has 25 hours here: from 00:00
// to 23:59 the wall clock moves on by 86340 s, but 89940 s really pass, more than the 86401 s the
// window allows. Counting real time would throw the player back to day 1.
TEST_F(DailyRewardsTest, DaylightSavingNightsKeepTheNextDayClaimable) {
  struct Case {
    const char* name;
    int month, claimDay, nextDay, nextHour, nextMinute;
  } cases[] = {
      // Europe/Berlin: 28 March 2027 02:00 -> 03:00 and 31 October 2027 03:00 -> 02:00.
      {"spring forward, next morning", 3, 27, 28, 10, 0},
      {"spring forward, late next night", 3, 27, 28, 23, 59},
      {"fall back, next morning", 10, 30, 31, 10, 0},
      {"fall back, late next night", 10, 30, 31, 23, 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::DeleteAll();
    StartAndOpen(2027, c.month, c.claimDay, 15);
    Claim();
    ASSERT_TRUE(StoredNextClaim());
    EXPECT_EQ(*StoredNextClaim(), DateTime(2027, c.month, c.nextDay, 0, 0, 0, DateTimeKind::Local));
    StartAndOpen(2027, c.month, c.nextDay, c.nextHour, c.nextMinute);
    EXPECT_EQ(ShownActiveDay(), 2);
    EXPECT_TRUE(Claimable());
  }
}

// A failed request still gives a time, taken from the device clock, but the calendar does not
// accept it: it opens the offline dialog in place of the window and writes no claim data.
TEST_F(DailyRewardsTest, WithoutNetworkTheCalendarShowsItsOfflineDialog) {
  TimeSource("http://127.0.0.1:1/");  // refused at once
  StartGame();
  LogCapture log;
  Open();
  EXPECT_TRUE(Active(kOffline));
  EXPECT_FALSE(Active(kWindow));
  EXPECT_TRUE(log.Contains("InternetTime:"));
  EXPECT_TRUE(log.Contains("the device clock is used instead"));
  EXPECT_TRUE(log.Contains("FalseInit!"));
  ASSERT_TRUE(fw::test::TapObject(kOfflineOk));
  EXPECT_FALSE(Active(kOffline));
  EXPECT_FALSE(Prefs::HasKey("DailyRewardDay"));
  EXPECT_FALSE(Prefs::HasKey("DailyRewardLastClaimDate"));
}

// The calendar opens on a good answer and only then is the source spoiled, so it is the claim's
// own request that fails. Whatever goes wrong, the end must be the same: the window gives way to
// the offline dialog, no money is paid and no key is written.
TEST_F(DailyRewardsTest, BadAnswersWhileClaimingPayAndStoreNothing) {
  // 15 November 1994 was a Tuesday, so the header with Wed contradicts itself. The headers for the
  // years 1, 9999 and 10000 carry the right weekday, so there it is the date itself that must be
  // refused.
  struct Case {
    const char* name;
    std::string path;     // of the loopback server
    std::string date;     // the Date header it gives; empty: the one the test set
    std::string address;  // instead of the server
  } cases[] = {
      {"no connection", "", "", "http://127.0.0.1:1/"},
      {"not a URL", "", "", "not a url"},
      {"no Date header", "/nodate", "", ""},
      {"garbage", "/", "garbage", ""},
      {"truncated", "/", "Tue, 15 Nov 1994 15:00", ""},
      {"wrong day name", "/", "Wed, 15 Nov 1994 14:00:00 GMT", ""},
      {"far in the past", "/", "Mon, 01 Jan 0001 00:00:00 GMT", ""},
      {"far in the future", "/", "Fri, 31 Dec 9999 23:59:59 GMT", ""},
      {"beyond the calendar", "/", "Sat, 01 Jan 10000 00:00:00 GMT", ""},
      {"100 MB answer", "/huge", "", ""},
      {"redirect loop", "/loop", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left its claim data, Date header or address behind. Prefs, the network clock
    // and the address are put back so that this case's opening succeeds.
    Prefs::DeleteAll();
    NetworkClock(1994, 11, 15, 15, 0);
    TimeSource(server_.Url("/"));
    StartAndOpen(1994, 11, 15, 15, 0);
    ASSERT_TRUE(Claimable());
    const int before = Money();
    if (!c.date.empty()) {
      std::lock_guard lock(mutex_);
      date_ = c.date;
    }
    TimeSource(c.address.empty() ? server_.Url(c.path) : c.address);
    LogCapture log;
    Claim();
    EXPECT_TRUE(Active(kOffline));
    EXPECT_FALSE(Active(kWindow));
    EXPECT_TRUE(log.Contains("InternetTime:"));
    EXPECT_EQ(Money(), before);
    EXPECT_FALSE(Prefs::HasKey("DailyRewardDay"));
    EXPECT_FALSE(Prefs::HasKey("DailyRewardDay_0"));
    EXPECT_FALSE(Prefs::HasKey("DailyRewardLastClaimDate"));
  }
}

// No frame runs between the tap and the resume, so both requests are pending together. One frame
// then delivers both answers, and neither may get in the way of the other: the window opens and
// the controller's clock stands at 16 hours.
TEST_F(DailyRewardsTest, TwoRequestsPendingAtOnceEachApplyTheirOwnResult) {
  StartAndOpen(1994, 11, 15, 15, 0);
  ASSERT_TRUE(fw::test::TapObject(kClose));
  // The window is opened again and the app resumes in the same frame: two requests in flight.
  NetworkClock(1994, 11, 15, 16, 0);
  ASSERT_TRUE(fw::test::TapObject(kOpen));
  engine().Pause(true);
  engine().Pause(false);
  EXPECT_EQ(HttpClient::Instance().pendingCount(), 2u);
  Frames(1);
  EXPECT_EQ(HttpClient::Instance().pendingCount(), 0u);
  EXPECT_TRUE(Active(kWindow));
  EXPECT_EQ(Calendar().currentDate.Hour(), 16);
  EXPECT_TRUE(Claimable());
}

TEST_F(DailyRewardsTest, AResumeResyncsOnlyACalendarOnNetworkTime) {
  StartGame();
  const int asked = hits_;
  engine().Pause(true);
  engine().Pause(false);
  Frames(2);
  // Never opened: nothing to correct, and no dialog over the start screen.
  EXPECT_EQ(hits_, asked);
  EXPECT_FALSE(Active(kOffline));

  Open();
  ASSERT_TRUE(fw::test::TapObject(kClose));
  NetworkClock(1994, 11, 15, 18, 30);
  engine().Pause(true);
  engine().Pause(false);
  Frames(1);
  // One request is for Open and one for the resume. The resume corrects the controller's clock to
  // 18:30 even though the window is closed.
  EXPECT_EQ(hits_, asked + 2);
  EXPECT_EQ(Calendar().currentDate.Hour(), 18);
  EXPECT_EQ(Calendar().currentDate.Minute(), 30);
}

// ---------------------------------------------------------------------------------------------
// The controller's day logic and reward series, without a scene.

class DailyRewardsLogicTest : public fw::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(Clock::SetTimeZone("Europe/Berlin"));
    controller_ = CreateGameObject("Calendar")->AddComponent<DailyRewardsController>();
    controller_->generateDailyRewards = true;
  }
  DailyRewardsController* controller_ = nullptr;
};

// Each money step is 50 larger than the one before: 100, then +50 = 150, +100 = 250, +150 = 400,
// up to 850. Every seventh day pays crystals and takes no step of the money series, so index 7
// goes on with 850 + 300 = 1150 and index 8 with 1150 + 350 = 1500.
TEST_F(DailyRewardsLogicTest, GeneratesTheGrowingSeriesWithBonusDays) {
  controller_->GenerateDailyRewards();
  ASSERT_EQ(controller_->dailyRewards.size(), 7u);
  const char* week[] = {"100", "150", "250", "400", "600", "850", "100"};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(controller_->dailyRewards[i].rewardValue, week[i]) << i;
  EXPECT_EQ(controller_->dailyRewards[0].name, "Money_100");
  EXPECT_EQ(controller_->dailyRewards[6].name, "Crystals_100");
  EXPECT_EQ(controller_->dailyRewards[6].rewardType, DailyRewardType::Crystals);

  controller_->rewardsPeriod = DailyRewardsPeriod::Month;
  // Generating again replaces the list: 28 days, not 7 + 28.
  controller_->GenerateDailyRewards();
  ASSERT_EQ(controller_->dailyRewards.size(), 28u);
  EXPECT_EQ(controller_->dailyRewards[7].rewardValue, "1150");
  EXPECT_EQ(controller_->dailyRewards[8].rewardValue, "1500");
  const char* bonuses[] = {"100", "150", "250", "400"};
  for (std::size_t k = 0; k < 4; ++k) {
    // Picks the indexes 6, 13, 20 and 27. The crystal days run through the start of the same
    // series on their own count: 100, 150, 250, 400.
    const DailyRewardItem& day = controller_->dailyRewards[7 * k + 6];
    EXPECT_EQ(day.rewardType, DailyRewardType::Crystals) << k;
    EXPECT_EQ(day.rewardValue, bonuses[k]) << k;
  }
}

// One second before the stored moment the index stays 2. From the moment itself up to 86400 s
// after it, the index moves on to 3. At 86401 s the day and its mark stay as they are, and at
// 86402 s the index falls to 0 and the mark is deleted.
TEST_F(DailyRewardsLogicTest, TheDayWindowIsOneDayAndOneSecond) {
  struct Case {
    double secondsAfter;
    int day;  // currentRewardDay after the check
    bool keptMarks;
  } cases[] = {
      {-1, 2, true}, {0, 3, true}, {86400, 3, true}, {86401, 2, true}, {86402, 0, false},
  };
  const DateTime next(2027, 1, 6, 0, 0, 0, DateTimeKind::Local);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsAfter);
    Prefs::DeleteAll();
    Prefs::SetDateTime("DailyRewardLastClaimDate", next);
    Prefs::SetInt("DailyRewardDay", 2);
    Prefs::SetInt("DailyRewardDay_2", 1);
    controller_->currentRewardDay = 2;
    controller_->currentDate = next.AddSeconds(c.secondsAfter);
    controller_->CheckLastTime();
    EXPECT_EQ(controller_->currentRewardDay, c.day);
    EXPECT_EQ(Prefs::HasKey("DailyRewardDay_2"), c.keptMarks);
  }
}

// Without a store a crystal day is not offered. A claim made all the same sets rewardClaimed and
// logs its line but writes no amount.
TEST_F(DailyRewardsLogicTest, ACrystalDayPaysIntoTheCrystalStoreAndIsNotOfferedWithoutOne) {
  DailyRewardItem day;
  day.name = "Crystals_150";
  day.rewardType = DailyRewardType::Crystals;
  day.rewardValue = "150";
  EXPECT_FALSE(DailyRewardClaimController::PaysOut(DailyRewardType::Crystals));
  EXPECT_TRUE(DailyRewardClaimController::PaysOut(DailyRewardType::Money));
  LogCapture log;
  day.ClaimReward();
  EXPECT_TRUE(day.rewardClaimed);
  EXPECT_TRUE(log.Contains("Crystals Added +150"));
  EXPECT_FALSE(Prefs::HasKey("CustomCurrencyValue"));

  auto* store = CreateGameObject("Crystals")->AddComponent<CustomCurrencyData>();
  Frames(1);
  ASSERT_EQ(CustomCurrencyData::Instance.Get(), store);
  EXPECT_TRUE(DailyRewardClaimController::PaysOut(DailyRewardType::Crystals));
  const int before = store->currentValue;
  // rewardClaimed is already true from the claim above, and 150 are paid all the same: ClaimReward
  // does not go by the flag, so its callers have to decide whether a day may be claimed.
  day.ClaimReward();
  EXPECT_EQ(store->currentValue, before + 150);
  // An amount that is not a whole number pays nothing, with a line that says so.
  DailyRewardItem broken = day;
  // The text begins with a digit, so a parser that stops at the first other character would pay 1.
  // The whole text must be a number, or nothing is paid.
  broken.rewardValue = "1e3";
  broken.ClaimReward();
  EXPECT_EQ(store->currentValue, before + 150);
  EXPECT_TRUE(log.Contains("is not a whole number"));
}

// From 15:30:20 on 6 January the normal rule gives 7 January 00:00, while debug gives a moment
// 86401 s later, 7 January 15:30:21.
TEST_F(DailyRewardsLogicTest, DebugModeOpensTheNextDayAWindowLaterInsteadOfAtMidnight) {
  const DateTime at(2027, 1, 6, 15, 30, 20, DateTimeKind::Local);
  controller_->currentDate = at;
  controller_->UpdateLastTime();
  EXPECT_EQ(*Prefs::GetDateTime("DailyRewardLastClaimDate"), DateTime(2027, 1, 7, 0, 0, 0, DateTimeKind::Local));
  controller_->debug = true;
  controller_->UpdateLastTime();
  EXPECT_EQ(*Prefs::GetDateTime("DailyRewardLastClaimDate"), at.AddSeconds(86401));
  EXPECT_TRUE(controller_->needCountDown);
}

TEST_F(DailyRewardsLogicTest, HandMadeDaysNeedOneDisplayEach) {
  controller_->generateDailyRewards = false;
  controller_->dailyRewards.resize(3);
  GameObject* display = CreateGameObject("Display");
  controller_->rewardItemsMono.emplace_back(display->AddComponent<DailyRewardItemMono>());
  LogCapture log;
  controller_->CreateDailyRewardItemsUI();
  EXPECT_TRUE(log.Contains("rewardItemsMono items count != dailyRewards items count!!"));
  controller_->dailyRewards.clear();
  controller_->UpdateDailyRewards();
  EXPECT_TRUE(log.Contains("Daily Rewards List is Empty!!!"));
}

// InitItem takes the first icon for the active day and the second for a day that is not active,
// claimed or not. The cases with one icon or none leave the sprite as it was. A value of -1 hides
// the value label, while a text such as Sword is shown as it is.
TEST_F(DailyRewardsLogicTest, ADayDisplayShowsItsStateIconAndValue) {
  GameObject* root = CreateGameObject("Day");
  auto* display = root->AddComponent<DailyRewardItemMono>();
  auto* icon = CreateGameObject("Icon", root)->AddComponent<UiSprite>();
  auto* value = CreateGameObject("Value", root)->AddComponent<Label>();
  auto* dayLabel = CreateGameObject("DayLabel", root)->AddComponent<Label>();
  GameObject* claimed = CreateGameObject("Claimed", root);
  GameObject* active = CreateGameObject("Active", root);
  display->rewardIcon = icon;
  display->rewardValueLabel = value;
  display->dayLabel = dayLabel;
  display->claimedBg = claimed;
  display->activeBg = active;
  struct Case {
    std::vector<std::string> icons;
    bool isClaimed, isActive;
    std::string value;
    std::string wantIcon;  // "before": left as it was
    bool valueShown;
  } cases[] = {
      {{"on", "off"}, false, true, "100", "on", true},   {{"on", "off"}, true, false, "150", "off", true},
      {{"on"}, false, false, "250", "before", true},     {{}, false, true, "Sword", "before", true},
      {{"on", "off"}, false, false, "-1", "off", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    icon->SetSpriteName("before");
    display->InitItem(3, c.icons, c.isClaimed, c.isActive, c.value);
    EXPECT_EQ(icon->spriteName(), c.wantIcon);
    EXPECT_EQ(value->gameObject()->activeSelf(), c.valueShown);
    if (c.valueShown) {
      EXPECT_EQ(value->text, c.value);
    }
    EXPECT_EQ(dayLabel->text, "Day 3");
    EXPECT_EQ(claimed->activeSelf(), c.isClaimed);
    EXPECT_EQ(active->activeSelf(), c.isActive);
  }
}

// A moment that cannot be read counts as a broken cycle: the index goes from 3 to 0 and the key is
// removed, so the bad text is not met again at the next check.
TEST_F(DailyRewardsLogicTest, ADamagedNextClaimMomentStartsTheCycleAgain) {
  Prefs::SetString("DailyRewardLastClaimDate", "yesterday");
  Prefs::SetInt("DailyRewardDay", 3);
  controller_->currentRewardDay = 3;
  controller_->currentDate = DateTime(2027, 1, 6, 12, 0, 0, DateTimeKind::Local);
  LogCapture log;
  controller_->CheckLastTime();
  EXPECT_EQ(controller_->currentRewardDay, 0);
  EXPECT_FALSE(Prefs::HasKey("DailyRewardLastClaimDate"));
  EXPECT_TRUE(log.Contains("not a stored date-time"));
}

// ---------------------------------------------------------------------------------------------
// Network time with its settings file: timeouts and addresses that are not URLs.

class InternetTimeSettingsTest : public fw::test::EngineTest {
 protected:
  // An assets folder that is the project's data with another settings/network_time.json.
  void UseSettings(const std::string& json) {
    // The engine must go first, because replacing assets_ below drops the folder that the engine
    // of an earlier call runs on.
    engine_.reset();
    assets_ = std::make_unique<fw::test::TempDir>();
    const std::filesystem::path data = std::filesystem::path(FW_SOURCE_DIR) / "data";
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
      // All of the project's data except settings is linked in. settings becomes a real folder, so
      // writing the test's file cannot change the project's own, and network_time.json is the one
      // file in it.
      if (entry.path().filename() != "settings")
        std::filesystem::create_directory_symlink(entry.path(), assets_->path() / entry.path().filename());
    }
    std::filesystem::create_directories(assets_->path() / "settings");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the engine is built.
    std::ofstream(assets_->path() / "settings" / "network_time.json") << json;
    EngineConfig config = MakeConfig();
    config.assetsDir = assets_->path();
    engine_ = std::make_unique<Engine>(config);
  }

  // Asks for network time from a component and steps frames (a millisecond apart) until the answer.
  // `longest` receives the longest single frame step, in seconds.
  NetworkTime Ask(int* frames, double* longest = nullptr) {
    GameObject* go = CreateGameObject("Asker");
    std::optional<NetworkTime> answer;
    InternetTime::GetInternetTimeSafe(go->AddComponent<DailyRewardItemMono>(),
                                      [&answer](NetworkTime t) { answer = t; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    *frames = 0;
    while (!answer && std::chrono::steady_clock::now() < end) {
      const auto stepStart = std::chrono::steady_clock::now();
      engine().Step();
      if (longest) {
        *longest =
            std::max(*longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count());
      }
      ++*frames;
      // Gives the request real time to get on between frames. The sleep lies outside the measured
      // part, so longest counts engine().Step() alone.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(answer);
    return answer.value_or(NetworkTime{});
  }

  std::unique_ptr<fw::test::TempDir> assets_;
};

TEST_F(InternetTimeSettingsTest, ARequestThatNeverAnswersEndsByTheTimeoutWithoutHoldingFramesUp) {
  fw::test::SilentServer silent;
  UseSettings(R"({"timeSource": ")" + silent.Url() + R"(", "timeoutSeconds": 0.3})");
  Clock::SetFixedNow(DateTime(2027, 1, 6, 12, 0, 0, DateTimeKind::Utc));
  LogCapture log;
  int frames = 0;
  const auto start = std::chrono::steady_clock::now();
  double longest = 0;
  const NetworkTime t = Ask(&frames, &longest);
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.25);
  EXPECT_FALSE(t.fromNetwork);
  EXPECT_EQ(t.time, Clock::Now());
  // The game went on while it waited, no frame held up by the request.
  EXPECT_GT(frames, 5);
  // A request that blocked its frame would hold it for the full 0.3 s of the timeout, twice this
  // limit.
  EXPECT_LT(longest, 0.15);
  EXPECT_TRUE(log.Contains("InternetTime:"));
}

// Each setting must end in the fallback time with its reason logged. In the last case but one the
// address is well formed, and it is the negative timeout that has to be named.
TEST_F(InternetTimeSettingsTest, SettingsThatGiveNoUsableAddressFallBackWithTheReason) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"timeSource": "not a url"})", "not a URL"},
      {R"({"timeSource": "file:///etc/hostname"})", "not an http or https address"},
      {R"({"timeSource": ""})", "no time source"},
      {R"({"timeoutSeconds": 5})", "gives no \"timeSource\""},
      {R"({"timeSource": "http://127.0.0.1:1/", "timeoutSeconds": -1})", "timeoutSeconds"},
      {R"(not json)", "not valid JSON"},
  };
  for (const auto& [json, reason] : cases) {
    SCOPED_TRACE(json);
    UseSettings(json);
    LogCapture log;
    int frames = 0;
    EXPECT_FALSE(Ask(&frames).fromNetwork);
    EXPECT_TRUE(log.Contains(reason));
  }
}

}  // namespace
}  // namespace fw::game::test_economy
