// The economy's panels in the shipped battle scene, driven by taps where a finger would touch: the
// bonus panel the battle opens at start when a free spin waits, the wheel's spin and close buttons,
// crystal spins and the not-enough dialog, the crystal video and the crystal-priced wheel look, and
// the achievements window with its take buttons and reward mark.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/device/Clock.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/battle/AutoplayBot.h"
#include "game/economy/Achieve.h"
#include "game/economy/AchieveManager.h"
#include "game/economy/CustomCurrencyData.h"
#include "game/economy/CustomTimeBasedItem.h"
#include "game/economy/RewardedVideoController.h"
#include "game/economy/Roulette.h"
#include "tests/economy/ShippedSceneFixture.h"

namespace fw::game::test_economy {
namespace {

const std::string kStart = "UI Root/StartPanel";
const std::string kBonus = "UI Root/Economy/BonusPanel";
const std::string kFreeSpin = kBonus + "/RouletteButton/FreeSpin";
const std::string kCrystalSpin = kBonus + "/RouletteButton/CrystalSpin";
const std::string kClose = kBonus + "/Close";
const std::string kNoCrystals = "UI Root/Economy/NoCrystalsDialog";
const std::string kWindow = "UI Root/Economy/AchievementsWindow";

class EconomyPanelsTest : public ShippedSceneTest {
 protected:
  void SetUp() override {
    ShippedSceneTest::SetUp();
    DeviceClock(2027, 1, 5, 10, 0);
    NetworkClock(2027, 1, 5, 10, 0);
    Prefs::SetInt("IsTutorial", 0);
  }
  void Tap(const std::string& path) {
    ASSERT_TRUE(fw::test::TapObject(path)) << path;
    Frames(1);
  }
  void WaitForTheWheel() {
    Roulette* wheel = Roulette::Instance.Get();
    ASSERT_NE(wheel, nullptr);
    for (int i = 0; i < 600 && wheel->isToGive; ++i) Frames(1);
    ASSERT_FALSE(wheel->isToGive);
    Frames(1);
  }
  int Crystals() { return CustomCurrencyData::Instance ? CustomCurrencyData::Instance->currentValue : -1; }
};

TEST_F(EconomyPanelsTest, TheBattleOpensTheWheelAtStartWhenAFreeSpinWaitsAndItStaysOpenUntilThePrizeIsPaid) {
  Prefs::SetInt("CurrentLevel", 3);
  Prefs::SetDateTime("timebaseditem_1", DateTime(2027, 1, 5, 8, 0, 0, DateTimeKind::Local));
  StartGame();
  ASSERT_TRUE(Active(kBonus)) << "a free spin waits and this is not the first level";
  const int money = Money();
  Tap(kFreeSpin);
  ASSERT_TRUE(Roulette::Instance->isToGive);
  Tap(kClose);
  EXPECT_TRUE(Active(kBonus)) << "the prize is still to be given";
  WaitForTheWheel();
  EXPECT_GT(Money(), money) << "the wheel paid its prize";
  EXPECT_FALSE(Active(kFreeSpin));
  EXPECT_EQ(Prefs::GetInt("timebaseditem_1_video_shown", -1), 3);
  Tap(kClose);
  EXPECT_FALSE(Active(kBonus));
  EXPECT_TRUE(Active(kStart + "/PlayButton"));
}

TEST_F(EconomyPanelsTest, TheFirstLevelAndACoolingWheelDoNotOpenThePanel) {
  for (int level : {1, 4}) {
    Prefs::SetInt("CurrentLevel", level);
    Prefs::SetDateTime("timebaseditem_1", DateTime(2027, 1, 5, level == 1 ? 8 : 9, 30, 0, DateTimeKind::Local));
    StartGame();
    EXPECT_FALSE(Active(kBonus)) << "level " << level;
  }
}

TEST_F(EconomyPanelsTest, CrystalSpinsFromTheStartScreenAndTheNotEnoughDialog) {
  StartGame();  // a fresh install: 10 crystals, the wheel's first cooldown running
  EXPECT_EQ(Crystals(), 10);
  Tap(kStart + "/WheelButton");
  ASSERT_TRUE(Active(kBonus));
  ASSERT_TRUE(Active(kCrystalSpin));
  Tap(kCrystalSpin);
  EXPECT_EQ(Crystals(), 3);
  WaitForTheWheel();
  Tap(kCrystalSpin);
  EXPECT_EQ(Crystals(), 3) << "short of the price: refused";
  EXPECT_FALSE(Roulette::Instance->isToGive);
  EXPECT_TRUE(Active(kNoCrystals));
  Tap(kNoCrystals + "/Ok");
  EXPECT_FALSE(Active(kNoCrystals));
  // The offer of crystals for a video, from the panel's crystal button (this run has no ads, so
  // it is closed again; the paid video is the crystal tests' part).
  Tap(kBonus + "/CrystalVideo");
  ASSERT_TRUE(Active("UI Root/Economy/CrystalRewardDialog"));
  EXPECT_EQ(Object("UI Root/Economy/CrystalRewardDialog/Amount")->GetComponent<Label>()->text, "100");
  Tap("UI Root/Economy/CrystalRewardDialog/Close");
  EXPECT_FALSE(Active("UI Root/Economy/CrystalRewardDialog"));
  EXPECT_EQ(Crystals(), 3);
}

TEST_F(EconomyPanelsTest, TheGoldWheelIsBoughtWithCrystalsAndCountsForItsAchievement) {
  Prefs::SetInt("CustomCurrencyValue", 40);
  Prefs::SetInt("StartValueEarn", 1);
  StartGame();
  Tap(kStart + "/WheelButton");
  Tap(kBonus + "/GoldWheel");
  ASSERT_TRUE(Active("UI Root/Economy/CrystalBuyDialog"));
  EXPECT_EQ(Object("UI Root/Economy/CrystalBuyDialog/Amount")->GetComponent<Label>()->text, "30");
  Tap("UI Root/Economy/CrystalBuyDialog/Buy");
  EXPECT_EQ(Crystals(), 10);
  EXPECT_EQ(Prefs::GetInt("lockitem_900", 0), 1);
  EXPECT_TRUE(Active(kBonus + "/Wheel/GoldLook"));
  EXPECT_FALSE(Active(kBonus + "/GoldWheel"));
  Achieve* collector = AchieveManager::Instance->GetAchieveWithType(TypeAchive::Doll1_BootsCollected);
  ASSERT_NE(collector, nullptr);
  EXPECT_EQ(collector->level, 1.0f);
  EXPECT_TRUE(collector->isCanGet);
}

TEST_F(EconomyPanelsTest, AchievementRewardsAreTakenFromTheWindowWhileTheMarkShows) {
  StartGame();
  const std::string mark = kStart + "/AchievementsButton/Mark";
  EXPECT_FALSE(Active(mark));
  Tap(kStart + "/AchievementsButton");
  ASSERT_TRUE(Active(kWindow));
  EXPECT_EQ(AchieveManager::Instance->achieves.size(), 2u);
  EXPECT_EQ(AchieveManager::Instance->achieves_Daily.size(), 3u);
  Tap(kWindow + "/Close");
  EXPECT_FALSE(Active(kWindow));

  RewardedVideoController::Instance->AddCurrency(600, true);  // as a won level pays
  Frames(1);
  EXPECT_TRUE(Active(mark));
  Tap(kStart + "/AchievementsButton");
  Achieve* money = AchieveManager::Instance->GetAchieveWithType(TypeAchive::CollectMoney);
  ASSERT_TRUE(money->btnGet->activeInHierarchy());
  const int crystals = Crystals();
  ASSERT_TRUE(fw::test::TapObject(*money->btnGet));
  Frames(1);
  EXPECT_EQ(Crystals(), crystals + 5);
  EXPECT_EQ(Prefs::GetInt("achieve_reward_CollectMoney", -1), 1);
  Tap(kWindow + "/Close");
  EXPECT_FALSE(Active(mark));
}

}  // namespace
}  // namespace fw::game::test_economy

namespace fw::game::test_economy {
namespace {

// The autoplay bot on the shipped scene: a waiting free spin is spun, achievement rewards are
// taken, and each level's report carries the crystals, the rewards taken and the spins.
class EconomyBotTest : public ShippedSceneTest {
 protected:
  void SetUp() override {
    ShippedSceneTest::SetUp();
    Platform::Install(engine(), {});
    DeviceClock(2027, 1, 5, 10, 0);
    NetworkClock(2027, 1, 5, 10, 0);
  }
};

class EconomyBotFromLevel : public EconomyBotTest, public ::testing::WithParamInterface<int> {};

// From level 1 the bot opens the wheel with its button; from level 3 the battle opens the bonus
// panel (with the daily calendar) at start and the bot closes both after the spin.
TEST_P(EconomyBotFromLevel, TheBotSpinsAWaitingFreeSpinAndTakesTheRewardsItCan) {
  Prefs::SetInt("IsTutorial", 0);
  Prefs::SetInt("CurrentLevel", GetParam());
  Prefs::SetDateTime("timebaseditem_1", DateTime(2027, 1, 5, 8, 0, 0, DateTimeKind::Local));
  const auto reports = RunAutoplayLevels(engine(), 2, 5, BotSkill{0.2f, 6.0f, 1.0f});
  ASSERT_EQ(reports.size(), 2u);
  const Json& first = reports[0].extra;
  EXPECT_EQ(first.value("wheelSpins", -1), 1) << first.dump();
  EXPECT_GE(first.value("achievementRewardsTaken", -1), 1) << "the daily spin's reward: " << first.dump();
  EXPECT_EQ(reports[1].extra.value("wheelSpins", -1), 0) << "no free spin waits any more";
  EXPECT_EQ(reports[1].extra.value("crystals", -1), CustomCurrencyData::Instance->currentValue);
  EXPECT_GT(first.value("crystals", -1), 10) << "the rewards paid crystals";
  EXPECT_EQ(Prefs::GetInt("timebaseditem_1_video_shown", -1), 3);
  const Json report = ReportsToJson(reports);
  EXPECT_TRUE(report[0].contains("crystals")) << report.dump();
}

INSTANTIATE_TEST_SUITE_P(Levels, EconomyBotFromLevel, ::testing::Values(1, 3));

}  // namespace
}  // namespace fw::game::test_economy
