// GameController's flow and progress: level starts, the danger count, the progress counters, wins
// and losses, the second chance, the bonus flag, keys, the flag bar, the chest arrow, the rate
// prompt, and data the battle refuses to play.
#include <functional>
#include <limits>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/battle/BattleHooks.h"
#include "game/battle/BattleServices.h"
#include "game/economy/RewardedVideoController.h"
#include "tests/battle/BattleFixture.h"

namespace fw::game::test {
namespace {

// Runs a whole battle in memory and checks what the controller holds, shows and stores after each
// event. Stored progress is read when the battle is created, so a test writes its Prefs first,
// then builds, then calls StartNewGame, and ends the level through kills, tower damage or a direct
// GameOver. Tests that add or spoil parts do it between Build and Activate. Tests that loop over
// cases wipe Prefs or destroy the battle between rounds, so that no round inherits state from the
// one before.
class Flow : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // Written before any battle is built. A test that calls Prefs::DeleteAll wipes this value too
    // and has to set it again before its next build.
    Prefs::SetInt("FirstMob", 0);
  }
  // Strikes down the mobs standing at this moment; ones that spawn later are untouched, so callers
  // first wait until the side has sent out its mobs. The stroke number lives in the fixture and
  // keeps rising, so no two kills in a test share a stroke.
  void KillSide() {
    for (Enemy* e : Mobs()) e->KillMe(Vec3(0), ++stroke);
  }
  int stroke = 0;
};

TEST_F(Flow, AFreshInstallStartsAtLevelOneWithNothingHeld) {
  BuildAndStart();
  EXPECT_EQ(gc->contentError, "");
  EXPECT_EQ(GameController::Instance.Get(), gc);
  EXPECT_EQ(gc->currentLevel, 1);
  EXPECT_EQ(gc->keys, 0);
  EXPECT_FLOAT_EQ(gc->nextFlagLevel, 0);
  EXPECT_FALSE(gc->canBonus);
  EXPECT_TRUE(gc->panelTitleProgress->activeSelf());
  EXPECT_FALSE(gc->panelTitleBonus->activeSelf());
  gc->StartNewGame();
  EXPECT_TRUE(gc->isGameOn);
  EXPECT_FALSE(gc->isBonusLevel);
  EXPECT_EQ(gc->currentSide, 0);
  EXPECT_TRUE(gc->btnSecondChance->activeSelf());
  // Four sides of three mobs each: the second chance test counts 6 kills after two sides and 3
  // mobs on the third.
  EXPECT_EQ(gc->mobsToKill, 12);
  // Level 1 takes its waves from the hand-made levels, which are indexed from zero.
  EXPECT_EQ(gc->sideConfigs[0].waves[0], gc->firstLevels[0]->walls[0].waves[0]);
}

TEST_F(Flow, StoredProgressIsReadOnCreation) {
  Prefs::SetInt("CurrentLevel", 7);
  Prefs::SetInt("Keys", 9);
  Prefs::SetFloat("FlagLevel", 42.5f);
  Prefs::SetInt("CanBonus", 1);
  BuildAndStart();
  EXPECT_EQ(gc->currentLevel, 7);
  EXPECT_EQ(gc->keys, 3) << "clamped";
  // The clamped value is written back as well: 9 was stored, 3 is played with, and 3 is what Prefs
  // holds afterwards.
  EXPECT_EQ(Prefs::GetInt("Keys", 0), 3);
  EXPECT_FLOAT_EQ(gc->nextFlagLevel, 42.5f);
  EXPECT_TRUE(gc->canBonus);
  EXPECT_TRUE(gc->panelTitleBonus->activeSelf());
  EXPECT_FALSE(gc->panelTitleProgress->activeSelf());
}

// Stored values are outside input: each battle key is read into the range play needs, with one
// warning line naming the key, and the level that results plays and ends.
TEST_F(Flow, StoredBattleKeysOutsideTheirRangeAreClampedWithOneWarningEach) {
  using Store = std::function<void()>;
  // One bad stored value, followed by what the controller must hold after reading it. Keys that a
  // case does not store are absent, so their expected values are the fresh install ones.
  struct Case {
    const char* key;
    Store store;
    int level;
    int keys;
    float flag;
    bool bonus;
  };
  // Declared outside the table because the lambda that stores minus infinity captures it by
  // reference; the cases run in this same scope, so the reference stays valid.
  const float inf = std::numeric_limits<float>::infinity();
  // A number out of range goes to the nearest end, so the largest int becomes kMaxLevel and 0
  // becomes 1. A value stored under the wrong type counts as absent even when it would fit: the
  // string "7" gives level 1, not 7, and the int 50 gives a flag bar of 0. The smallest int is
  // spelled as a subtraction because its digits alone do not fit an int before the minus is
  // applied.
  const Case cases[] = {
      {"CurrentLevel", [] { Prefs::SetInt("CurrentLevel", 2147483647); }, GameController::kMaxLevel, 0, 0, false},
      {"CurrentLevel", [] { Prefs::SetInt("CurrentLevel", 0); }, 1, 0, 0, false},
      {"CurrentLevel", [] { Prefs::SetInt("CurrentLevel", -2147483647 - 1); }, 1, 0, 0, false},
      {"CurrentLevel", [] { Prefs::SetString("CurrentLevel", "7"); }, 1, 0, 0, false},
      {"CurrentLevel", [] { Prefs::SetFloat("CurrentLevel", 7.0f); }, 1, 0, 0, false},
      {"Keys", [] { Prefs::SetInt("Keys", -4); }, 1, 0, 0, false},
      {"Keys", [] { Prefs::SetString("Keys", "3"); }, 1, 0, 0, false},
      {"FlagLevel", [] { Prefs::SetFloat("FlagLevel", -1e30f); }, 1, 0, 0, false},
      {"FlagLevel", [&] { Prefs::SetFloat("FlagLevel", -inf); }, 1, 0, 0, false},
      {"FlagLevel", [] { Prefs::SetInt("FlagLevel", 50); }, 1, 0, 0, false},
      {"CanBonus", [] { Prefs::SetString("CanBonus", "1"); }, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    Prefs::DeleteAll();
    Prefs::SetInt("FirstMob", 0);
    c.store();
    // Opened after the bad value is stored and before the build, so it catches the warnings given
    // while the battle reads its keys.
    LogCapture log;
    BuildAndStart();
    // Several cases share a key, so the position in the table is added to tell them apart in a
    // failure message.
    const std::string what = std::string(c.key) + " case " + std::to_string(&c - cases);
    // The key is searched for with its quotes, and exactly one hit is required: silence fails, and
    // so does warning twice about one value.
    EXPECT_EQ(log.Count("'" + std::string(c.key) + "'"), 1) << what;
    EXPECT_EQ(gc->currentLevel, c.level) << what;
    EXPECT_EQ(gc->keys, c.keys) << what;
    EXPECT_FLOAT_EQ(gc->nextFlagLevel, c.flag) << what;
    EXPECT_EQ(gc->canBonus, c.bonus) << what;
    EXPECT_EQ(gc->lvlTextNext->text, std::to_string(c.level + 1)) << what;
    // The level that results is a real one: it has mobs, and winning it goes one level on.
    gc->StartNewGame();
    EXPECT_GT(gc->mobsToKill, 0) << what;
    gc->GameOver(true);
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", 0), c.level + 1) << what;
    DestroyBattle();
  }
}

TEST_F(Flow, TheDangerCountNeverGoesBelowZeroAndDrivesTheAlarm) {
  BuildAndStart();
  gc->AddBotInDangerZone(1);
  gc->AddBotInDangerZone(1);
  EXPECT_EQ(gc->dangerBots, 2);
  EXPECT_TRUE(gc->alarmIcon->activeSelf());
  gc->AddBotInDangerZone(-1);
  gc->AddBotInDangerZone(-1);
  // One removal more than there were additions: 1 + 1 - 1 - 1 - 1 would be -1, and the count has
  // to stop at 0. A negative count would swallow the next mob that enters the zone.
  gc->AddBotInDangerZone(-1);
  EXPECT_EQ(gc->dangerBots, 0);
  EXPECT_FALSE(gc->alarmIcon->activeSelf());
  gc->AddBotInDangerZone(0);
  EXPECT_FALSE(gc->alarmIcon->activeSelf());
}

TEST_F(Flow, AStrikingMobCountsTowardsItsSideLikeAKilledOne) {
  BuildAndStart();
  gc->StartNewGame();
  // Called directly, with no mob dying, to show that the count depends on this call alone. It
  // raises the level's total and the current side's own count together, and leaves the other sides
  // as they were.
  gc->AfterMobKilled();
  gc->AfterMobKilled();
  EXPECT_EQ(gc->mobsKilled, 2);
  EXPECT_EQ(gc->sideConfigs[0].mobsKilled, 2);
  EXPECT_EQ(gc->sideConfigs[1].mobsKilled, 0);
}

TEST_F(Flow, ALossShowsTheLosePanelAndTheSecondChanceReplaysTheSideOnce) {
  BuildAndStart();
  gc->StartNewGame();
  // Clear sides 0 and 1.
  for (int side = 0; side < 2; ++side) {
    // Long enough for the side's three mobs to be out; the shorter wait after the kills gives the
    // controller time to move to the next side.
    Seconds(3.2);
    KillSide();
    Seconds(0.6);
  }
  ASSERT_EQ(gc->currentSide, 2);
  Seconds(1.5);
  ASSERT_FALSE(Mobs().empty());
  // The tower has 10 hit points, so this one blow takes it to zero and the loss follows within the
  // call, with no frame in between.
  tower->LoseHP(10);
  EXPECT_FALSE(gc->isGameOn);
  EXPECT_TRUE(gc->losePanel->activeSelf());
  EXPECT_FALSE(gc->gamePanel->activeSelf());
  EXPECT_TRUE(Mobs().empty());
  EXPECT_EQ(gc->currentSide, 2);

  // Only the side that was lost is rewound: its wave and kill count return to 0 and the tower is
  // full again, while the 2 x 3 = 6 kills of the sides before it still count.
  gc->ActivateSecondChance();
  EXPECT_TRUE(gc->isGameOn);
  EXPECT_FALSE(gc->losePanel->activeSelf());
  EXPECT_TRUE(gc->gamePanel->activeSelf());
  EXPECT_FALSE(gc->btnSecondChance->activeSelf());
  EXPECT_EQ(gc->currentSide, 2);
  EXPECT_EQ(gc->sideConfigs[2].currentWave, 0);
  EXPECT_EQ(gc->mobsKilled, 6) << "the progress of sides 0 and 1 stays";
  EXPECT_EQ(gc->sideConfigs[2].mobsKilled, 0);
  EXPECT_EQ(tower->HP, 10);
  EXPECT_EQ(spawner->mobsLeft, 0);
  Seconds(3.2);
  EXPECT_EQ(Mobs().size(), 3u) << "side 2 plays again from its first wave";
  gc->StartNewGame();
  EXPECT_TRUE(gc->btnSecondChance->activeSelf()) << "the next level offers it again";
}

TEST_F(Flow, WinningLevelThreeSetsTheBonusFlagAndPaysByTheNewLevel) {
  Prefs::SetInt("CurrentLevel", 3);
  BuildAndStart();
  gc->StartNewGame();
  tower->LoseHP(3);
  gc->GameOver(true);
  EXPECT_EQ(gc->currentLevel, 4);
  EXPECT_EQ(Prefs::GetInt("CurrentLevel", 0), 4);
  EXPECT_TRUE(gc->canBonus);
  EXPECT_EQ(Prefs::GetInt("CanBonus", 0), 1);
  // The tower kept 7 of 10 hit points, which pays 35 of a possible 50, and the new level 4 lies in
  // the lowest band, which pays 50.
  EXPECT_EQ(gc->reward, 35 + 50);
  EXPECT_TRUE(gc->winPanel->activeSelf());
  EXPECT_TRUE(tower->myChest->activeSelf());
  EXPECT_FALSE(gc->btn100Crystalls->activeSelf());
  // A win also moves the flag bar, by an amount between 5 and 7, so only the range can be checked.
  EXPECT_GE(gc->nextFlagLevel, 5);
  EXPECT_LE(gc->nextFlagLevel, 7);
  // Winning level 4 leaves the flag as it was.
  gc->canBonus = false;
  Prefs::SetInt("CanBonus", 0);
  gc->StartNewGame();
  gc->GameOver(true);
  EXPECT_FALSE(gc->canBonus);
  EXPECT_EQ(Prefs::GetInt("CanBonus", 0), 0);
}

// The last mob can die in the frame the tower falls, and a second end of the same level would
// advance the level and pay again.
TEST_F(Flow, ALevelEndsOnceWhenItsLastMobDiesInTheFrameTheTowerFalls) {
  // TowerFalls is the only order that counts as a loss. WinTwice has no tower damage at the end
  // but calls GameOver a second time after the last kill has already won the level.
  enum class First { LastMobDies, TowerFalls, WinTwice };
  for (First first : {First::LastMobDies, First::TowerFalls, First::WinTwice}) {
    const int which = static_cast<int>(first);
    Prefs::DeleteAll();
    Prefs::SetInt("FirstMob", 0);
    Prefs::SetInt("CurrentLevel", 5);
    Build();
    // Put in before Activate so that it is present when the battle starts; the test reads the
    // payment back through services::Money.
    CreateGameObject("Wallet", root)->AddComponent<RewardedVideoController>();
    Activate();
    Frames(1);
    gc->StartNewGame();
    for (int side = 0; side < 3; ++side) {
      Seconds(3.2);
      KillSide();
      Seconds(0.6);
    }
    ASSERT_EQ(gc->currentSide, 3) << which;
    Seconds(3.2);
    std::vector<Enemy*> mobs = Mobs();
    ASSERT_FALSE(mobs.empty()) << which;
    // Stops one short of the end, so a single mob is left and the level is still running.
    for (std::size_t i = 0; i + 1 < mobs.size(); ++i) mobs[i]->KillMe(Vec3(0), ++stroke);
    ASSERT_TRUE(gc->isGameOn) << which;
    // Leaves exactly one hit point, so the LoseHP(1) below is the blow that fells the tower.
    tower->LoseHP(tower->HP - 1);
    // One frame's worth of calls, in either order.
    switch (first) {
      case First::LastMobDies:
        mobs.back()->KillMe(Vec3(0), ++stroke);
        tower->LoseHP(1);
        break;
      case First::TowerFalls:
        tower->LoseHP(1);
        mobs.back()->KillMe(Vec3(0), ++stroke);
        break;
      case First::WinTwice:
        mobs.back()->KillMe(Vec3(0), ++stroke);
        gc->GameOver(true);
        break;
    }
    // Whichever end comes first decides the level, and the later call must change nothing: from
    // level 5 a win gives 6, a loss stays at 5, and 7 would mean the win was counted twice.
    const bool won = first != First::TowerFalls;
    EXPECT_EQ(gc->currentLevel, won ? 6 : 5) << which;
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", 0), won ? 6 : 5) << which;
    EXPECT_EQ(services::Money(), won ? gc->reward : 0) << which << ": paid once";
    EXPECT_EQ(gc->winPanel->activeSelf(), won) << which;
    EXPECT_EQ(gc->losePanel->activeSelf(), !won) << which;
    // The next level ends normally again.
    gc->StartNewGame();
    gc->GameOver(true);
    EXPECT_EQ(gc->currentLevel, won ? 7 : 6) << which;
    DestroyBattle();
  }
}

TEST_F(Flow, WithThreeKeysTheChestPanelReplacesTheWinPanel) {
  Prefs::SetInt("Keys", 3);
  BuildAndStart();
  gc->StartNewGame();
  gc->GameOver(true);
  EXPECT_FALSE(gc->winPanel->activeSelf());
  EXPECT_TRUE(gc->chestPanel->activeSelf());
}

// No bonus level is assigned here, so there is nothing to play. The start logs this and ends as a
// bonus win straight away, which uses up the flag; otherwise the next start would land in the same
// place.
TEST_F(Flow, ABonusStartWithoutABonusLevelIsWonAtOnceAndKeepsTheLevel) {
  Prefs::SetInt("CanBonus", 1);
  Prefs::SetInt("CurrentLevel", 4);
  BuildAndStart();
  LogCapture log;
  gc->StartNewGame();
  EXPECT_TRUE(log.Contains("Tut3"));
  EXPECT_TRUE(gc->isBonusLevel);
  EXPECT_FALSE(gc->isGameOn);
  EXPECT_FALSE(gc->isBonusLvlOn);
  EXPECT_TRUE(gc->winPanelBonus->activeSelf());
  EXPECT_FALSE(gc->canBonus);
  // The fallback is 1, so this passes only if 0 was really written and not if the key is merely
  // missing.
  EXPECT_EQ(Prefs::GetInt("CanBonus", 1), 0);
  EXPECT_EQ(gc->currentLevel, 4);
}

// Implements the interface on a component, so it can sit on the object given to gc->bonusLevel. It
// records the calls it receives.
struct FakeBonusLevel : Component, IBonusLevel {
  FW_COMPONENT(FakeBonusLevel)
  int resets = 0, collected = 7;
  bool spawners = true;
  void ResetTimer() override { ++resets; }
  int Collected() const override { return collected; }
  void SetSpawnersActive(bool on) override { spawners = on; }
};

TEST_F(Flow, ABonusLevelRunsUntilItsOwnEndAndLeavingItStopsItsSpawners) {
  Prefs::SetInt("CanBonus", 1);
  Build();
  GameObject* bonusObject = CreateGameObject("Bonus", root);
  auto* bonus = bonusObject->AddComponent<FakeBonusLevel>();
  gc->bonusLevel = bonusObject;
  Activate();
  Frames(1);
  gc->StartNewGame();
  EXPECT_EQ(bonus->resets, 1);
  EXPECT_TRUE(gc->isBonusLvlOn);
  EXPECT_FALSE(gc->isGameOn);
  Seconds(2);
  EXPECT_TRUE(Mobs().empty()) << "the spawner stays idle in a bonus level";
  gc->FastGameOver();
  EXPECT_FALSE(bonus->spawners);
  EXPECT_FALSE(gc->isBonusLvlOn);
  EXPECT_FALSE(gc->winPanelBonus->activeSelf()) << "no result panel";
  // Leaving early does not spend the bonus, so the next StartNewGame opens the bonus level again.
  // Only the GameOver that follows clears the flag, and the ordinary level number stays at 1
  // throughout.
  EXPECT_TRUE(gc->canBonus);
  gc->StartNewGame();
  gc->GameOver(true);
  EXPECT_FALSE(gc->canBonus);
  EXPECT_EQ(gc->currentLevel, 1);
}

TEST_F(Flow, KeysStayWithinZeroToThree) {
  BuildAndStart();
  struct Step {
    int add, expect;
  } steps[] = {{1, 1}, {1, 2}, {1, 3}, {1, 3}, {-1, 2}, {3, 3}, {-5, 0}, {-1, 0}};
  for (const Step& s : steps) {
    gc->AddKey(s.add);
    EXPECT_EQ(gc->keys, s.expect);
    EXPECT_EQ(Prefs::GetInt("Keys", -1), s.expect);
  }
}

TEST_F(Flow, AFullFlagBarWrapsToZeroAndOffersTheNextFlag) {
  Prefs::SetFloat("FlagLevel", 96);
  BuildAndStart();
  // Shown by hand because no level was won here; the flag panel hides it, and NextFlag has to
  // bring back the panel that was open.
  gc->winPanel->SetActive(true);
  // 96 + 5 passes 100, and the bar restarts at 0: the surplus of 1 is dropped, not carried over.
  gc->AddFlagLevel(5);
  EXPECT_FLOAT_EQ(gc->nextFlagLevel, 0);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("FlagLevel", -1), 0);
  EXPECT_TRUE(gc->flagPanel->activeSelf());
  EXPECT_FALSE(gc->winPanel->activeSelf());
  gc->NextFlag();
  EXPECT_FALSE(gc->flagPanel->activeSelf());
  EXPECT_TRUE(gc->winPanel->activeSelf()) << "back to the win panel, not the chest panel";
  gc->AddFlagLevel(6.5f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("FlagLevel", -1), 6.5f);
}

TEST_F(Flow, TheChestArrowShowsSoonerAfterTheFirstWin) {
  for (int level : {1, 2}) {
    Prefs::DeleteAll();
    Prefs::SetInt("FirstMob", 0);
    Prefs::SetInt("CurrentLevel", level);
    BuildAndStart();
    gc->StartNewGame();
    gc->GameOver(true);
    // The delay depends on the level that was won. The arrow is checked 0.05 s before and after
    // it: at 0.20 and 0.30 s for level 1, at 1.45 and 1.55 s for level 2.
    const double wait = level == 1 ? 0.25 : 1.5;
    Seconds(wait - 0.05);
    EXPECT_FALSE(gc->chestArrow->activeSelf()) << "level " << level;
    Seconds(0.1);
    EXPECT_TRUE(gc->chestArrow->activeSelf()) << "level " << level;
    DestroyBattle();
  }
}

struct FakeRatePrompt : Component, IRatePrompt {
  FW_COMPONENT(FakeRatePrompt)
  int opened = 0;
  void OpenRateWindow() override { ++opened; }
};

TEST_F(Flow, TheRatePromptIsAskedForAtLevelThreeAndEveryTwentiethUntilRated) {
  BuildAndStart();
  GameObject* promptObject = CreateGameObject("Rate");
  auto* prompt = promptObject->AddComponent<FakeRatePrompt>();
  // TryOpenRate reaches the prompt through this static pointer, so the fake has to be set before
  // the first case runs.
  IRatePrompt::instance = prompt;
  struct Case {
    int level, wasRated, opens;
  } cases[] = {{3, 1, 1}, {3, 0, 1}, {4, 0, 0}, {20, 0, 1}, {40, 0, 1}, {40, 1, 0}, {41, 0, 0}};
  for (const Case& c : cases) {
    prompt->opened = 0;
    Prefs::SetInt("WasRated", c.wasRated);
    gc->currentLevel = c.level;
    gc->TryOpenRate();
    EXPECT_EQ(prompt->opened, c.opens) << "level " << c.level << " rated " << c.wasRated;
  }
}

// LevelReward is static and needs no battle, hence no fixture. The pay is up to 50 for the share
// of hit points left, plus 50 for a new level up to 20, 70 up to 50 and 100 above that. The cases
// stand on both sides of each border. For 3 of 7 hit points the share is 21.4, cut to 21, so level
// 60 pays 121.
TEST(Rewards, AWonLevelPaysByHitPointsLeftAndTheNewLevelBand) {
  struct Case {
    int hp, max, newLevel, pay;
  } cases[] = {{10, 10, 2, 100}, {10, 10, 21, 120}, {10, 10, 51, 150}, {7, 10, 21, 105}, {1, 10, 20, 55},
               {9, 10, 50, 115}, {3, 7, 60, 121}, {10, 10, 20, 100}};
  for (const Case& c : cases) {
    const float fill = static_cast<float>(c.hp) / static_cast<float>(c.max);
    EXPECT_EQ(GameController::LevelReward(fill, c.newLevel), c.pay) << c.hp << "/" << c.max << " new level " << c.newLevel;
  }
}

// Data the battle refuses: the controller names the entry at fault and no level starts.
TEST_F(Flow, ContentErrorsNameTheEntryAndStopTheLevel) {
  // A part of the message that must appear, and the change that provokes it. The changes are plain
  // function pointers, so their lambdas capture nothing and receive the fixture as an argument.
  struct Case {
    const char* expected;
    void (*breakIt)(BattleFixture&);
  } cases[] = {
      {"GameController.sideConfigs: expected exactly 4 sides, got 3", [](BattleFixture& f) { f.gc->sideConfigs.pop_back(); }},
      {"GameController.configs: the pool of waves for generated levels is empty", [](BattleFixture& f) { f.gc->configs.clear(); }},
      {"GameController.bossConfigs: the pool of boss waves is empty", [](BattleFixture& f) { f.gc->bossConfigs.clear(); }},
      {"GameController.firstLevels: expected the 10 hand-made levels, got 9", [](BattleFixture& f) { f.gc->firstLevels.pop_back(); }},
      {"MobSpawner.whereToSpawn/1: the spawn node needs its three roads (left, centre, right), it has 2", [](BattleFixture& f) { f.spawnNodes[1]->nextWaypoints.pop_back(); }},
      {"GameController.bossConfigs/0: /sides/0/mobInfos/0/templateIndex: boss template 9 does not exist (the spawner has 4)",
       [](BattleFixture& f) {
         Config::MobInfo boss = BattleFixture::Mob(1, MobSpawner::MobType::Boss, 3);
         boss.templateIndex = 9;
         f.gc->bossConfigs = {BattleFixture::Wave({boss})};
       }},
      {"GameController.configs/0: /sides/0/mobInfos/0/width: air column 3 does not exist on side 0 (it has 3)",
       [](BattleFixture& f) {
         // Columns count from 0, so with three of them the last valid one is 2 and a width of 3 is
         // the first that fails.
         Config::MobInfo air = BattleFixture::Mob();
         air.spawnType = MobSpawner::SpawnType::Air;
         air.width = 3;
         f.gc->configs = {BattleFixture::Wave({air})};
       }},
      {"MobSpawner.whereToAir/2: the air grid needs at least 3 columns", [](BattleFixture& f) { f.spawner->whereToAir[2].whereToWidth.pop_back(); }},
      {"GameController.configForTest: test mode needs its wave", [](BattleFixture& f) { f.gc->isTest = true; }},
  };
  for (const Case& c : cases) {
    Build();
    // The damage is done after Build and before Activate, because the content is checked when the
    // battle comes alive.
    c.breakIt(*this);
    LogCapture log;
    Activate();
    Frames(1);
    EXPECT_NE(gc->contentError.find(c.expected), std::string::npos) << "expected: " << c.expected << "\ngot: " << gc->contentError;
    EXPECT_TRUE(log.Contains(c.expected));
    gc->StartNewGame();
    EXPECT_FALSE(gc->isGameOn);
    // A playable side has mobs on the field by this time, as the second chance test shows, so an
    // empty field means that nothing was started.
    Seconds(1.5);
    EXPECT_TRUE(Mobs().empty());
    DestroyBattle();
  }
}

}  // namespace
}  // namespace fw::game::test

// The namespaces are closed for these two lines, so the fakes are named in full.
FW_REGISTER_COMPONENT(fw::game::test::FakeBonusLevel)
FW_REGISTER_COMPONENT(fw::game::test::FakeRatePrompt)

namespace fw::game::test {
namespace {

// What the widgets show: the level labels, the progress bar by side, the tower's bar, the reward
// and the flag bar's percentage.
TEST_F(Flow, TheWidgetsFollowTheBattle) {
  Prefs::SetInt("CurrentLevel", 20);
  Prefs::SetFloat("FlagLevel", 12.6f);
  BuildAndStart();
  EXPECT_EQ(gc->lvlTextCurrent->text, "20");
  EXPECT_EQ(gc->lvlTextNext->text, "21");
  // 12.6 is rounded to the nearest whole percent for the label, while the bar itself keeps the
  // exact fraction 0.126.
  EXPECT_EQ(gc->flagPercent->text, "13%");
  EXPECT_NEAR(gc->flagLevel->fillAmount(), 0.126f, 1e-5);

  gc->StartNewGame();
  EXPECT_FLOAT_EQ(gc->killLevel->fillAmount(), 0);
  EXPECT_FLOAT_EQ(tower->hpFill->fillAmount(), 1);
  // Side 2 of a level whose sides hold 4 mobs each: each kill fills a sixteenth, up to the quarter.
  gc->currentSide = 2;
  // Round numbers for the check: each side owns a quarter of the bar, so two finished sides give
  // 0.5 and each of 4 kills adds 0.25 / 4 = 0.0625. Kills beyond the fourth leave it at 0.75, so a
  // side cannot spill into the next one's quarter.
  for (auto& side : gc->sideConfigs) side.mobsToKill = 4;
  const float expected[] = {0.5625f, 0.625f, 0.6875f, 0.75f, 0.75f, 0.75f};
  for (float e : expected) {
    gc->AfterMobKilled();
    EXPECT_FLOAT_EQ(gc->killLevel->fillAmount(), e);
  }
  // Takes the current side's kills out of the bar again, back to the 0.5 that the two sides before
  // it fill.
  gc->RecountMobsCfgTmp();
  EXPECT_FLOAT_EQ(gc->killLevel->fillAmount(), 0.5f);

  tower->LoseHP(3);
  EXPECT_FLOAT_EQ(tower->hpFill->fillAmount(), 0.7f);
  gc->GameOver(true);
  EXPECT_EQ(gc->reward, 105) << "35 for 7 of 10 hit points, 70 for the new level 21";
  EXPECT_EQ(gc->crystallsCollected->text, "105");
  EXPECT_EQ(gc->lvlTextCurrent->text, "21");
  EXPECT_FLOAT_EQ(gc->killLevel->fillAmount(), 0);
}

TEST_F(Flow, TheFlagBarShowsZeroPercentAfterWrapping) {
  Prefs::SetFloat("FlagLevel", 96);
  BuildAndStart();
  EXPECT_EQ(gc->flagPercent->text, "96%");
  gc->AddFlagLevel(5);
  // The label follows the wrapped value: neither 100% nor the 1% that would be left over from 101.
  EXPECT_EQ(gc->flagPercent->text, "0%");
  EXPECT_FLOAT_EQ(gc->flagLevel->fillAmount(), 0);
}

}  // namespace
}  // namespace fw::game::test
