// The piggy bank of the shipped scene, opened and used by tapping its buttons: accrual by the hour
// across pauses and starts, its capacity and upgrades, and collecting into the wallet.
#include "engine/core/Log.h"
#include "engine/device/Clock.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/economy/OfflineCashController.h"
#include "tests/economy/ShippedSceneFixture.h"

namespace fw::game::test_economy {
namespace {

const std::string kOpen = "UI Root/StartPanel/PiggyButton";
// Must stay above kTake and kUpgrade: constants in one source file are initialised from top to
// bottom, and those two are built from this one.
const std::string kPanel = "UI Root/OfflineCash/PiggyPanel";
const std::string kTake = kPanel + "/TakeButton";
const std::string kUpgrade = kPanel + "/UpgradeButton";

class OfflineCashTest : public ShippedSceneTest {
 protected:
  void SetUp() override {
    ShippedSceneTest::SetUp();
    // A fixed time makes the distance to a stored leaving time exact, so the expected amounts can
    // be whole numbers.
    DeviceClock(2027, 1, 6, 12, 0);
  }
  // The game was left this many seconds ago (as a pause or quit would have stored it).
  static void LeftAgo(double seconds) { Prefs::SetDateTime("OfflineTimeValue", Clock::Now().AddSeconds(-seconds)); }
  // A failed ASSERT here leaves only this helper, not the calling test, which goes on with its own
  // checks.
  void OpenBank() {
    ASSERT_TRUE(fw::test::TapObject(kOpen));
    ASSERT_TRUE(Active(kPanel));
  }
  // Looked up at each call, so that a test which starts the game several times never keeps a
  // controller from an earlier start.
  OfflineCashController& Bank() { return *Object("UI Root/OfflineCash")->GetComponent<OfflineCashController>(); }
  std::string Text(const std::string& path) { return Object(kPanel + "/" + path)->GetComponent<Label>()->text; }
  bool TakeEnabled() { return Object(kTake)->GetComponent<Button>()->isEnabled(); }
  std::string Pig() { return Object(kPanel + "/Pig")->GetComponent<UiSprite>()->spriteName(); }
  float Fill() { return Object(kPanel + "/Fill")->GetComponent<UiSprite>()->fillAmount(); }
};

TEST_F(OfflineCashTest, TimeAwayFillsTheBankByTheHourUpToItsCapacity) {
  // The bank earns 1000 an hour and holds 1000 per level. Half an hour gives 500, five hours stop
  // at 1000 on level 1 and at 3000 on level 3, and 700 plus one hour gives 1700. One second earns
  // about 0.28, which is dropped, and a negative time away takes nothing from the 200 stored.
  struct Case {
    const char* name;
    // Exactly -1 means that no leaving time is stored at all. Other negative values are real cases
    // with a time in the future.
    double secondsAway;
    int level;
    int stored;
    int expected;
  } cases[] = {
      {"first start ever", -1, 1, 0, 0},
      {"30 minutes", 30 * 60, 1, 0, 500},
      {"5 hours at level 1", 5 * 3600, 1, 0, 1000},
      {"5 hours at level 3", 5 * 3600, 3, 0, 3000},
      {"an hour onto what was there", 3600, 3, 700, 1700},
      {"a second", 1, 1, 0, 0},
      {"the clock set back", -3600, 1, 200, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store outlives a start of the game, so without this the amounts of one case would carry
    // over into the next.
    Prefs::DeleteAll();
    Prefs::SetInt("OfflineCashUpgradeValue", c.level);
    if (c.stored) Prefs::SetInt("OfflineCashValue", c.stored);
    if (c.secondsAway != -1) LeftAgo(c.secondsAway);
    StartGame();
    OpenBank();
    EXPECT_EQ(Bank().currentMoney, c.expected);
    // The earned money must be in the store as well as in memory by the time the panel is open, or
    // it would be lost if the app died.
    EXPECT_EQ(Prefs::GetInt("OfflineCashValue"), c.expected);
    EXPECT_EQ(Text("Money"), std::to_string(c.expected) + " / " + std::to_string(1000 * c.level));
    EXPECT_FLOAT_EQ(Fill(), static_cast<float>(c.expected) / static_cast<float>(1000 * c.level));
    EXPECT_EQ(Pig(), c.expected > 0 ? "offline_pig_full" : "offline_pig_empty");
    EXPECT_EQ(TakeEnabled(), c.expected > 0);
  }
}

TEST_F(OfflineCashTest, TakingMovesTheMoneyIntoTheWalletAndEmptiesTheBank) {
  LeftAgo(30 * 60);
  StartGame();
  const int before = Money();
  OpenBank();
  ASSERT_TRUE(fw::test::TapObject(kTake));
  EXPECT_EQ(Money(), before + 500);
  EXPECT_EQ(Prefs::GetInt("shopcurrency"), before + 500);
  EXPECT_EQ(Bank().currentMoney, 0);
  // The default of -1 makes sure that a 0 was written, as a missing key would otherwise look the
  // same.
  EXPECT_EQ(Prefs::GetInt("OfflineCashValue", -1), 0);
  EXPECT_EQ(Text("Money"), "0 / 1000");
  EXPECT_EQ(Pig(), "offline_pig_empty");
  EXPECT_FALSE(TakeEnabled());
  // Empty now: a second tap has nothing to press.
  EXPECT_FALSE(fw::test::TapObject(kTake));
  EXPECT_EQ(Money(), before + 500);
}

TEST_F(OfflineCashTest, UpgradesBuyAnHourEachUpToTheTenthAndThenHide) {
  // Enough for one upgrade at 1000 but not for two: the 500 left over sets up the refused second
  // tap.
  Prefs::SetInt("shopcurrency", 1500);
  StartGame();
  OpenBank();
  EXPECT_EQ(Text("Hours"), "1h");
  EXPECT_EQ(Text("UpgradePrice/Price"), "1000");
  ASSERT_TRUE(fw::test::TapObject(kUpgrade));
  EXPECT_EQ(Money(), 500);
  EXPECT_EQ(Prefs::GetInt("OfflineCashUpgradeValue"), 2);
  EXPECT_EQ(Bank().maxMoney, 2000);
  EXPECT_EQ(Text("Hours"), "2h");
  EXPECT_EQ(Text("Money"), "0 / 2000");

  // Not enough money: nothing changes.
  ASSERT_TRUE(fw::test::TapObject(kUpgrade));
  EXPECT_EQ(Money(), 500);
  EXPECT_EQ(Prefs::GetInt("OfflineCashUpgradeValue"), 2);

  // Written between two starts, so the second start loads level 9 and 5000 without the test having
  // to buy the steps between.
  Prefs::SetInt("OfflineCashUpgradeValue", 9);
  Prefs::SetInt("shopcurrency", 5000);
  StartGame();
  OpenBank();
  ASSERT_TRUE(fw::test::TapObject(kUpgrade));
  EXPECT_EQ(Prefs::GetInt("OfflineCashUpgradeValue"), 10);
  EXPECT_EQ(Text("Hours"), "10h");
  EXPECT_FALSE(Active(kUpgrade));
  EXPECT_FALSE(Active(kPanel + "/UpgradePrice/Price"));
  EXPECT_FALSE(fw::test::TapObject(kUpgrade));
  // Calls the upgrade directly, past the hidden button, to show that the limit is in the method
  // too. The money stays at 5000 - 1000 = 4000, so only the tenth hour was paid for.
  Bank().UpgradeOfflineContainer();
  EXPECT_EQ(Money(), 4000);
  EXPECT_EQ(Prefs::GetInt("OfflineCashUpgradeValue"), 10);
}

TEST_F(OfflineCashTest, PausesCountTheTimeAwayAndPlayAddsNothing) {
  // Level 5 holds 5000, so the capacity cannot hide a wrong amount in this test.
  Prefs::SetInt("OfflineCashUpgradeValue", 5);
  StartGame();
  Clock::Advance(3600.0);  // an hour of play
  Frames(10);
  engine().Pause(true);
  Clock::Advance(1800.0);  // half an hour in the background
  engine().Pause(false);
  // Only the 1800 seconds of the pause count. If the hour of play before it were included, the
  // bank would hold 1500 here.
  EXPECT_EQ(Bank().currentMoney, 500);
  engine().Pause(true);
  Clock::Advance(3600.0);
  engine().Pause(false);
  EXPECT_EQ(Bank().currentMoney, 1500);
}

TEST_F(OfflineCashTest, AStartAfterACrashDoesNotPayTheSameHoursAgain) {
  Prefs::SetInt("OfflineCashUpgradeValue", 5);
  LeftAgo(3600);
  StartGame();
  EXPECT_EQ(Bank().currentMoney, 1000);
  // The app dies: no pause, no quit. It starts again an hour later.
  Clock::Advance(3600.0);
  StartGame();
  // Each start must store a new time when it pays. With the old time kept, this start would count
  // two hours on top of the first 1000 and reach 3000 instead of 2000.
  EXPECT_EQ(Bank().currentMoney, 2000);
  // And at once again, without any time passing.
  StartGame();
  EXPECT_EQ(Bank().currentMoney, 2000);
}

}  // namespace
}  // namespace fw::game::test_economy
