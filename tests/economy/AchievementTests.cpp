// Achievements: the daily draw by local calendar date, progress from money gains, take buttons and
// the reward indicator, labels, the changeable re-count, and bad stored values.
#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/device/Clock.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiSprite.h"
#include "game/economy/AB_Indicator.h"
#include "game/economy/Achieve.h"
#include "game/economy/AchieveManager.h"
#include "game/economy/CustomCurrencyData.h"
#include "game/economy/IndicatorController.h"
#include "game/economy/LockItem.h"
#include "tests/economy/WalletFixture.h"

namespace fw::game::test_economy {
namespace {

// Levels and rewards run in parallel: with levels {100, 500} and rewards {10, 20}, reaching 100
// pays 10 and the target then becomes 500. "Money" pays into the wallet, "Cristal" into
// CustomCurrencyData.
json Info(const char* type, json levels, json rewards, const char* reward = "Money") {
  return {{"typeAchive", type}, {"levels", std::move(levels)}, {"rewards", std::move(rewards)}, {"typeReward", reward}};
}

class AchievementTest : public WalletTest {
 protected:
  void SetUp() override {
    WalletTest::SetUp();
    // The zone comes before At, which sets a local wall time that needs it to become an instant.
    // Berlin is ahead of UTC, so local and universal dates differ just after midnight.
    ASSERT_TRUE(Clock::SetTimeZone("Europe/Berlin"));
    At(2027, 1, 5, 10);
  }
  static void At(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    Clock::SetFixedNow(DateTime(y, mo, d, h, mi, s, DateTimeKind::Local));
  }
  // Simulates a new launch with the stored preferences kept. The instant is saved as universal
  // time, so it does not depend on the zone, and both are set again after the base restart.
  // Pointers to the manager and its rows are stale until Load runs and they are fetched again.
  void Restart() {
    const DateTime now = Clock::UtcNow();
    WalletTest::Restart();
    ASSERT_TRUE(Clock::SetTimeZone("Europe/Berlin"));
    Clock::SetFixedNow(now);
  }
  // The manager with the shipped row templates, its grid, an indicator icon and a crystal store.
  void Load(json manager = json::object()) {
    json fields = {{"achieveTemplate", {{"template", "economy/AchieveRow"}}},
                   {"dailyAchieveTemplate", {{"template", "economy/DailyAchieveRow"}}},
                   {"achievesGrid", {{"ref", "grid"}}},
                   {"achievementsWindow", {{"ref", "window"}}},
                   {"achievementNames", json::array({{{"type", "CollectMoney"}, {"text", "Collect money"}},
                                                     {{"type", "Daily_TimeInGame"}, {"text", "Play today"}}})},
                   {"achieveInfos",
                    json::array({Info("CollectMoney", {100, 500, 1000, 2000, 5000}, {10, 20, 30, 40, 50}, "Cristal")})},
                   {"allDailyAchieveInfos", Pool(5)}};
    // A field passed in replaces the whole default rather than merging with it: a test that gives
    // its own achieveInfos loses the default CollectMoney row unless it lists one.
    for (auto& [k, v] : manager.items()) fields[k] = v;
    json objects = json::array(
        {{{"name", "Store"},
          {"components", json::array({{{"type", "CustomCurrencyData"}, {"fields", {{"useStartValue", true}}}}})}},
         {{"name", "Indicators"}, {"components", json::array({{{"type", "IndicatorController"}}})}},
         {{"name", "Achievements"}, {"components", json::array({{{"type", "AchieveManager"}, {"fields", fields}}})}},
         {{"name", "UI"},
          {"components", json::array({{{"type", "UiRoot"}}})},
          {"children",
           json::array({{{"name", "window"},
                         {"id", "window"},
                         {"active", false},
                         {"children", json::array({{{"name", "grid"},
                                                    {"id", "grid"},
                                                    {"components", json::array({{{"type", "Grid"}}})}}})}},
                        {{"name", "Button"},
                         {"components", json::array({{{"type", "AB_Indicator"},
                                                      {"fields", {{"indicatorIcon", {{"ref", "mark"}}}}}}})},
                         {"children", json::array({{{"name", "mark"}, {"id", "mark"}, {"active", false}}})}}})}}});
    LoadWallet({}, objects);
    // The manager is looked up only after these frames, and the isInit check below makes sure its
    // rows can be used.
    Frames(2);
    manager_ = AchieveManager::Instance.Get();
    ASSERT_NE(manager_, nullptr);
    ASSERT_TRUE(manager_->isInit);
  }
  // At most five entries, one for each name in the array. No type repeats, so three different
  // slots also mean three different daily types.
  static json Pool(int n) {
    const char* types[] = {"Daily_TimeInGame", "Daily_SpinWheel", "Daily_RJ_TimeInGame", "Daily_CollectCrystal",
                           "Daily_Play4Games"};
    json pool = json::array();
    for (int i = 0; i < n; ++i) pool.push_back(Info(types[i], {1, 2, 3}, {5, 6, 7}, "Cristal"));
    return pool;
  }
  // Being a set, it shows repeats by its size: stored slots 4, 4, 4 give one element. A slot never
  // written counts as -1.
  std::set<int> Slots() {
    std::set<int> slots;
    for (int i = 0; i < 3; ++i) slots.insert(Prefs::GetInt("CurrentDailyAchieveInfosNum_" + std::to_string(i), -1));
    return slots;
  }
  std::set<std::string> DailyTypes() {
    std::set<std::string> types;
    // A row marked for destruction can still be in the list, so it is left out and only live
    // dailies are compared.
    for (const auto& row : manager_->achieves_Daily)
      if (row && !row->IsDestroying()) types.insert(std::string(AchieveTypeName(row->type)));
    return types;
  }
  Achieve* Row(TypeAchive type) { return manager_->GetAchieveWithType(type); }
  static std::string LabelOf(Achieve* a) { return a->label ? a->label->text : "<none>"; }

  AchieveManager* manager_ = nullptr;
};

TEST_F(AchievementTest, AFreshInstallDrawsThreeDistinctDailiesAndKeepsThemForTheDay) {
  // Progress and a taken reward left from an earlier day, stored before the load so that the draw
  // has something to clear.
  Prefs::SetFloat("achieve_level_Daily_TimeInGame", 50);
  Prefs::SetInt("Achieve_Daily_Play4Games_2", 1);
  Random::Seed(3);
  Load();
  const std::set<int> drawn = Slots();
  EXPECT_EQ(drawn.size(), 3u) << "three distinct pool entries";
  for (int index : drawn) {
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 5);
  }
  EXPECT_EQ(manager_->achieves_Daily.size(), 3u);
  EXPECT_EQ(Prefs::GetInt("Release1", 0), 1);
  // The full date and time are stored, not just the day. The texts can be equal because the clock
  // is frozen.
  EXPECT_EQ(Prefs::GetString("Current Daily Achieve Date"), ToStoredText(Clock::Now()));
  // The default of -1 tells a flag written as 0 from one never written, so the draw must reset all
  // four, not only the one set above.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Prefs::GetInt("Achieve_Daily_Play4Games_" + std::to_string(i), -1), 0);
  for (const std::string& type : DailyTypes()) {
    EXPECT_EQ(Prefs::GetFloat("achieve_level_" + type, -1), 0.0f) << type;
    EXPECT_EQ(Prefs::GetInt("achieve_reward_" + type, -1), 0) << type;
  }
  const std::set<std::string> today = DailyTypes();

  // Later the same day: the same three, with their progress.
  manager_->AddLevel(TypeAchive::Daily_TimeInGame, 1.0f);
  manager_->AddLevel(TypeAchive::Daily_SpinWheel, 1);
  Restart();
  // Almost fourteen hours later but on the same date, so nothing may be drawn.
  At(2027, 1, 5, 23, 59, 59);
  // A different seed from the first load, so that an unwanted second draw would not simply repeat
  // the same slots.
  Random::Seed(99);
  Load();
  EXPECT_EQ(Slots(), drawn);
  EXPECT_EQ(DailyTypes(), today);
}

TEST_F(AchievementTest, TheDailiesAreDrawnAnewAtLocalMidnightAndNotBefore) {
  At(2027, 1, 5, 23, 59, 58);
  Random::Seed(1);
  Load({{"allDailyAchieveInfos", Pool(5)}});
  const std::string drawnAt = Prefs::GetString("Current Daily Achieve Date");
  Clock::Advance(1.0);  // 23:59:59
  Frames(2);
  EXPECT_EQ(Prefs::GetString("Current Daily Achieve Date"), drawnAt) << "no draw before midnight";
  // Set so that the coming draw has a flag to clear; it must read 0 after midnight.
  Prefs::SetInt("Achieve_Daily_Play4Games_0", 1);
  Clock::Advance(1.0);  // 00:00:00 of the 6th
  // Moving the clock draws nothing by itself; the manager notices the new date while frames run.
  Frames(2);
  EXPECT_NE(Prefs::GetString("Current Daily Achieve Date"), drawnAt) << "a new local date draws while the game runs";
  EXPECT_EQ(Prefs::GetInt("Achieve_Daily_Play4Games_0", -1), 0);
  // The new rows take the place of the old ones; adding them would make six.
  EXPECT_EQ(manager_->achieves_Daily.size(), 3u);
  EXPECT_EQ(DailyTypes().size(), 3u);

  // Midnight is local: in Berlin 00:30 of the 7th is still the 6th in universal time.
  Restart();
  At(2027, 1, 7, 0, 30);
  // The last draw was on the 6th. Now it is 23:30 UTC on the 6th, so a comparison of universal
  // dates would see the same day and skip the draw.
  ASSERT_EQ(Clock::UtcNow().Day(), 6);
  const std::string before = Prefs::GetString("Current Daily Achieve Date");
  Load();
  EXPECT_NE(Prefs::GetString("Current Daily Achieve Date"), before);
}

TEST_F(AchievementTest, AClockMovedBackToAnEarlierDateDrawsAgain) {
  Load();
  const std::string first = Prefs::GetString("Current Daily Achieve Date");
  Restart();
  // Two days before the stored date. A draw needs a different date, not a later one; otherwise the
  // dailies would stay frozen until the clock caught up.
  At(2027, 1, 3, 10);
  Load();
  EXPECT_NE(Prefs::GetString("Current Daily Achieve Date"), first);
}

TEST_F(AchievementTest, MoneyGainsAdvanceCollectMoneyAndTheIndicatorShowsWhileARewardWaits) {
  Load();
  Achieve* money = Row(TypeAchive::CollectMoney);
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(LabelOf(money), "Collect money: 0/100");
  EXPECT_FALSE(Shown("mark"));
  // Only positive amounts with the flag set count, so the level is 100 + 50 = 150, while the
  // wallet itself takes all four changes.
  wallet_->AddCurrency(100, true);
  wallet_->AddCurrency(-30, true);  // payments do not count
  wallet_->AddCurrency(50, false);  // nor gains that are not for achievements
  wallet_->AddCurrency(50, true);
  EXPECT_EQ(Prefs::GetFloat("achieve_level_CollectMoney", -1), 150.0f);
  EXPECT_EQ(LabelOf(money), "Collect money: 150/100");
  EXPECT_TRUE(money->isCanGet);
  EXPECT_TRUE(money->btnGet->activeSelf());
  EXPECT_FALSE(Shown("mark")) << "the indicator updates at the end of the frame";
  Frames(1);
  EXPECT_TRUE(Shown("mark"));

  const int crystals = CustomCurrencyData::Instance->currentValue;
  // Pays the first reward, 10 crystals, and moves to the second target. Progress is kept, not
  // spent: 150 is now measured against 500, so nothing waits and the button and the mark go away.
  money->GetReward();
  EXPECT_EQ(CustomCurrencyData::Instance->currentValue, crystals + 10);
  EXPECT_EQ(Prefs::GetInt("achieve_reward_CollectMoney", -1), 1);
  EXPECT_EQ(LabelOf(money), "Collect money: 150/500");
  EXPECT_FALSE(money->btnGet->activeSelf());
  Frames(1);
  EXPECT_FALSE(Shown("mark"));
}

TEST_F(AchievementTest, AMoneyRewardPaysIntoTheWalletWhichCountsItTowardsCollectMoney) {
  Load({{"achieveInfos", json::array({Info("CollectMoney", {100, 500, 1000, 2000, 5000}, {300, 1, 1, 1, 1})})}});
  Achieve* money = Row(TypeAchive::CollectMoney);
  wallet_->AddCurrency(150, true);
  // Level 150 passes 100 and pays 300. The wallet reports that as a gain too, so both reach 450.
  // That is below the next target of 500, so no further reward opens.
  money->GetReward();
  EXPECT_EQ(wallet_->currency, 450);
  EXPECT_EQ(money->level, 450.0f) << "the reward is itself a money gain";
  EXPECT_TRUE(Playing(wallet_->aSource));
}

TEST_F(AchievementTest, LabelsShowProgressTimeAndCompletion) {
  Load({{"achieveInfos", json::array({Info("Vormel_TimeInGame", {3600, 7200, 10800, 14400, 18000}, {1, 2, 3, 4, 5}),
                                      Info("CollectMoney", {10, 20, 30, 40, 50}, {1, 2, 3, 4, 5})})}});
  Achieve* time = Row(TypeAchive::Vormel_TimeInGame);
  // Fractions of a second are cut off: 125.7 shows as 0:02:05. This type has no entry in
  // achievementNames, so its label uses a generated name.
  manager_->AddLevel(TypeAchive::Vormel_TimeInGame, 125.7f);
  EXPECT_EQ(LabelOf(time), "Achievement_5: 0:02:05/1:00:00");
  // 3725 is 3600 + 2 * 60 + 5.
  EXPECT_EQ(Achieve::TimeParser(3725), "1:02:05");

  Achieve* money = Row(TypeAchive::CollectMoney);
  // 60 is above all five targets, so each call in the loop can pay. The rewards add 1 + 2 + 3 + 4
  // + 5 = 15, giving 75, and the label keeps the last target, 50, once rewardNum has passed the
  // end.
  manager_->SetLevel(TypeAchive::CollectMoney, 60);
  for (int i = 0; i < 5; ++i) money->GetReward();
  EXPECT_EQ(money->rewardNum, 5);
  EXPECT_FALSE(money->isCanGet);
  EXPECT_EQ(LabelOf(money), "Collect money: 75/50") << "60, and the five money rewards counted in";
  EXPECT_TRUE(money->completeObject->activeSelf());
  EXPECT_FALSE(money->btnGetParent->activeSelf());
  EXPECT_FALSE(money->statusFill->transform()->parent()->gameObject()->activeSelf());
  for (const auto& dot : money->dots) EXPECT_TRUE(dot->activeSelf());
  const int crystals = CustomCurrencyData::Instance->currentValue;
  money->GetReward();
  EXPECT_EQ(CustomCurrencyData::Instance->currentValue, crystals) << "nothing past the last reward";
}

TEST_F(AchievementTest, ChangeableAchievementsCountTheirKeysAfterEveryUnlock) {
  struct Case {
    int keys, set;
    std::vector<float> targets;
  };
  // The targets are fifths of the key count, rounded down but at least 1. With 3 keys the fifths
  // are 0.6, 1.2, 1.8, 2.4 and 3, giving 1, 1, 1, 2, 3. Without keys each target is 1, so an empty
  // list does not count as complete.
  const Case cases[] = {{10, 4, {2, 4, 6, 8, 10}}, {3, 1, {1, 1, 1, 2, 3}}, {0, 0, {1, 1, 1, 1, 1}}};
  for (const Case& c : cases) {
    json keys = json::array();
    for (int i = 0; i < c.keys; ++i) {
      keys.push_back("lockitem_" + std::to_string(500 + i));
      // Zeros are written too, because preferences survive Restart: the first case leaves keys 500
      // to 504 set, which would spoil the count of the second.
      Prefs::SetInt("lockitem_" + std::to_string(500 + i), i < c.set ? 1 : 0);
    }
    // The configured targets of 9 are placeholders that the re-count must replace.
    Load({{"achieveInfos", json::array({Info("Doll1_BootsCollected", {9, 9, 9, 9, 9}, {1, 1, 1, 1, 1})})},
          {"cas", json::array({{{"_typeAchieve", "Doll1_BootsCollected"}, {"preferenceKeys", keys}}})}});
    Achieve* row = Row(TypeAchive::Doll1_BootsCollected);
    EXPECT_EQ(row->levels, c.targets) << c.keys << " keys";
    EXPECT_EQ(row->level, static_cast<float>(c.set)) << c.keys << " keys";
    if (c.keys > c.set) {
      // The key is stored before the event, since the handler counts what the preferences hold at
      // that moment.
      Prefs::SetInt("lockitem_" + std::to_string(500 + c.set), 1);
      LockItem::OnLockItemUnlock.Invoke();
      EXPECT_EQ(row->level, static_cast<float>(c.set + 1)) << "re-counted after an unlock";
    }
    Restart();
  }
}

TEST_F(AchievementTest, BadDailyDataIsLoggedAndLeavesDefinedRows) {
  {
    LogCapture log;
    // Two entries cannot fill three daily slots, so no daily row is made, while the ordinary
    // achievements still load.
    Load({{"allDailyAchieveInfos", Pool(2)}});
    EXPECT_TRUE(log.Contains("allDailyAchieveInfos.Count < countDailyAchieves"));
    EXPECT_TRUE(manager_->achieves_Daily.empty());
    EXPECT_NE(Row(TypeAchive::CollectMoney), nullptr);
  }
  Restart();
  {
    // Same day, the stored slots name one entry twice and one beyond the pool.
    Prefs::SetInt("Release1", 1);
    // With Release1 set and today's date stored, the manager keeps the slots instead of drawing.
    // Without either, a new draw would overwrite the bad values before they were read.
    Prefs::SetDateTime("Current Daily Achieve Date", Clock::Now());
    Prefs::SetInt("CurrentDailyAchieveInfosNum_0", 2);
    Prefs::SetInt("CurrentDailyAchieveInfosNum_1", 2);
    Prefs::SetInt("CurrentDailyAchieveInfosNum_2", 40);
    LogCapture log;
    Load();
    EXPECT_TRUE(log.Contains("Daily Achievements is same"));
    EXPECT_TRUE(log.Contains("names entry 40"));
    // Slot 0 makes the row for entry 2; the repeat and the index beyond the pool are each skipped.
    EXPECT_EQ(manager_->achieves_Daily.size(), 1u);
  }
  Restart();
  {
    // The block above stored slots 2, 2 and 40, only two different values, so finding three
    // afterwards shows that a draw took place.
    Prefs::SetString("Current Daily Achieve Date", "yesterday");
    LogCapture log;
    Load();
    EXPECT_TRUE(log.Contains("holds no stored date-time"));
    EXPECT_EQ(Slots().size(), 3u) << "taken as never drawn: a new draw";
    EXPECT_EQ(Prefs::GetString("Current Daily Achieve Date"), ToStoredText(Clock::Now()));
  }
}

TEST_F(AchievementTest, TheOneTimeDailyResetRunsOnce) {
  // Today's date with three equal slots and no Release1: by the date alone these would be kept, so
  // only the one-time reset can replace them.
  Prefs::SetInt("CurrentDailyAchieveInfosNum_0", 4);
  Prefs::SetInt("CurrentDailyAchieveInfosNum_1", 4);
  Prefs::SetInt("CurrentDailyAchieveInfosNum_2", 4);
  Prefs::SetDateTime("Current Daily Achieve Date", Clock::Now());
  Load();
  EXPECT_EQ(Slots().size(), 3u) << "the old slots were replaced by a draw";
  const std::set<int> drawn = Slots();
  Restart();
  // Another seed, so that a second draw would very likely pick other slots and be noticed.
  Random::Seed(12345);
  Load();
  EXPECT_EQ(Slots(), drawn) << "Release1 is set: no second reset";
}

}  // namespace
}  // namespace fw::game::test_economy
