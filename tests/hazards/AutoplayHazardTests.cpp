// The autoplay bot on the hazards of the shipped battle scene: its pickup sweeps follow its skill
// as its slashes do, and a thirty-level run from a fresh save meets every boss kind of the wave
// data, plays a bonus level after every third won level and collects coins in each.
#include <set>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/battle/AutoplayBot.h"
#include "game/hazards/Takeable.h"
#include "tests/hazards/HazardScene.h"

namespace fw::game::test {
namespace {

class HazardAutoplay : public HazardScene {
 protected:
  // Coins the bot collects in one bonus level.
  int BonusCoins(const BotSkill& skill) {
    Load();
    Prefs::SetInt("CanBonus", 1);
    gc->canBonus = true;
    std::string failure;
    const auto reports = RunAutoplayLevels(engine(), 1, 9, skill, &failure);
    EXPECT_EQ(failure, "");
    if (reports.empty()) return -1;
    EXPECT_TRUE(reports[0].bonus);
    return reports[0].extra.value("coins", -1);
  }
};

// The first coin goes only once the first volley has been in view for the bot's reaction time.
TEST_F(HazardAutoplay, TheBotGoesForCoinsOnlyAfterItsReactionTime) {
  for (float reaction : {0.2f, 1.2f}) {
    SCOPED_TRACE(reaction);
    Load();
    gc->canBonus = true;
    AutoplayBot bot({reaction, 6.0f, 1.0f}, 9);
    const int taken = Takeable::Taken(Takeable::ObjectType::Coin);
    double start = -1, first = -1;
    for (int frame = 0; frame < 600 && first < 0; ++frame) {
      bot.Tick();
      Frames(1);
      if (start < 0 && gc->isBonusLvlOn) start = Time::timeAsDouble();
      if (start >= 0 && Takeable::Taken(Takeable::ObjectType::Coin) > taken) first = Time::timeAsDouble() - start;
    }
    ASSERT_GE(first, 0) << "a coin was taken";
    // The first volley leaves its cannon a quarter second after the start.
    EXPECT_GE(first, 0.25 + reaction);
    EXPECT_LT(first, 0.25 + reaction + 0.6);
    TearDown();
    SetUp();
  }
}

TEST_F(HazardAutoplay, AQuickSureBotTakesNearlyEveryCoin) {
  const int coins = BonusCoins({0.2f, 6.0f, 1.0f});
  EXPECT_GE(coins, 36) << "of the forty of ten volleys";
  EXPECT_LE(coins, 40);
}

// Two skills that differ in one trait: the worse one collects fewer coins. Where the bot slashes
// fast enough to come back for a coin it missed, only its pace shows; at a slower pace its accuracy
// counts too. (Reaction is not in the table: a bot that waits meets the coins at the top of their
// flight, where they are slow, and may well take more.)
struct SweepCase {
  const char* name;
  BotSkill better, worse;
};

class SkilledSweeps : public HazardAutoplay, public testing::WithParamInterface<SweepCase> {};

TEST_P(SkilledSweeps, TheWorseHandCollectsFewerCoins) {
  const int better = BonusCoins(GetParam().better);
  TearDown();
  SetUp();
  const int worse = BonusCoins(GetParam().worse);
  EXPECT_GT(worse, 0);
  EXPECT_LT(worse, better);
}

INSTANTIATE_TEST_SUITE_P(Skills, SkilledSweeps,
                         testing::Values(SweepCase{"pace", {0.2f, 6.0f, 1.0f}, {0.2f, 0.7f, 1.0f}},
                                         SweepCase{"accuracy", {0.2f, 1.5f, 1.0f}, {0.2f, 1.5f, 0.4f}}),
                         [](const testing::TestParamInfo<SweepCase>& i) { return std::string(i.param.name); });

TEST_F(HazardAutoplay, ThirtyLevelsFromAFreshSaveMeetEveryBossKindAndABonusLevelAfterEveryThirdWin) {
  Platform::Install(engine(), {});
  std::string failure;
  const auto reports = RunAutoplayLevels(engine(), 30, 3, &failure);
  ASSERT_EQ(failure, "");
  ASSERT_EQ(reports.size(), 30u);
  std::set<int> kinds;
  int bonusLevels = 0;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const LevelReport& r = reports[i];
    SCOPED_TRACE(testing::Message() << "attempt " << i << ", level " << r.level);
    EXPECT_EQ(r.extra.value("kind", ""), r.bonus ? "bonus" : "normal");
    for (const Json& b : r.extra.value("bosses", Json::array())) kinds.insert(b.value("kind", 0));
    const bool afterThirdWin = i > 0 && reports[i - 1].won && !reports[i - 1].bonus && reports[i - 1].level % 3 == 0;
    EXPECT_EQ(r.bonus, afterThirdWin) << "a bonus level comes after a won level 3, 6, 9, ... and only then";
    if (!r.bonus) continue;
    ++bonusLevels;
    const int coins = r.extra.value("coins", -1);
    EXPECT_GT(coins, 0) << "the bot collects coins";
    EXPECT_LE(coins, 40) << "ten volleys of four";
  }
  EXPECT_GE(bonusLevels, 5);
  EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4})) << "every boss kind of the wave data was met";
}

}  // namespace
}  // namespace fw::game::test
