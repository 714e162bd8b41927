// The wave set of a level: hand-made levels, generated levels by difficulty band, generated waves,
// the kill counters and the bomb spawners' rolls.
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "tests/battle/BattleFixture.h"

namespace fw::game::test {
namespace {

using MobType = MobSpawner::MobType;
using SpawnType = MobSpawner::SpawnType;

// Checks how a level's waves are put together for the four sides, and what is counted and rolled
// from them. Setting currentLevel and calling GenerateNewWavesSet fills sideConfigs from a
// hand-made list, from generated and pooled waves, or from the test wave. CountMobsToKill then
// derives the kill targets from those waves, and RecountMobsCfgTmp rewinds the kill counters to
// the start of the current side. Random results are checked by ranges and shares over many draws,
// while the bomb rolls use scripted draws for exact thresholds.
class WaveSets : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    BuildAndStart();
  }
};

TEST_F(WaveSets, WavesPerSideAndStrongChanceFollowTheLevelBands) {
  // Each band is tested at its edges, such as 30 and 31, where an off-by-one in a level comparison
  // would show.
  struct Band {
    int level;
    std::set<int> waves;
    int strong;
  } bands[] = {{11, {2, 3}, 5}, {30, {2, 3}, 5}, {31, {3, 4}, 15}, {50, {3, 4}, 15}, {51, {4, 5}, 25}, {200, {4, 5}, 25}};
  for (const Band& b : bands) {
    gc->currentLevel = b.level;
    EXPECT_EQ(gc->GetStrongProbability(), b.strong) << "level " << b.level;
    std::set<int> seen;
    // The set must match exactly, so 200 draws have to produce both allowed counts and nothing
    // else.
    for (int i = 0; i < 200; ++i) seen.insert(gc->GetWavesNum());
    EXPECT_EQ(seen, b.waves) << "level " << b.level;
  }
}

TEST_F(WaveSets, HandMadeLevelsHandOutACopyOfTheDesignersList) {
  const Asset<Config> a = Wave({Mob()});
  const Asset<Config> b = Wave({Mob(), Mob()});
  auto level = std::make_shared<GameController::FirstLevels>();
  level->walls.resize(4);
  for (auto& wall : level->walls) wall.waves = {a, b, a};
  // The list is indexed from zero, so level 10 reads entry 9.
  gc->firstLevels[9] = Asset<GameController::FirstLevels>(level, "test/level10");
  gc->currentLevel = 10;
  // A leftover position from an earlier level; generating a new set must put it back to 0.
  gc->sideConfigs[2].currentWave = 5;
  gc->GenerateNewWavesSet();
  for (const auto& side : gc->sideConfigs) {
    EXPECT_EQ(side.currentWave, 0);
    ASSERT_EQ(side.waves.size(), 3u);
    EXPECT_EQ(side.waves[0], a);
    EXPECT_EQ(side.waves[1], b);
    EXPECT_EQ(side.waves[2], a);
  }
  // Replacing a side's waves leaves the designer's list as it was.
  gc->sideConfigs[0].waves.clear();
  EXPECT_EQ(level->walls[0].waves.size(), 3u);
}

TEST_F(WaveSets, AGeneratedLevelEndsWithOneBossWaveAndUsesThePoolAboutThreeTimesInTen) {
  const int runs = 400;
  int pooled = 0, slots = 0;
  for (int level : {11, 30, 31, 51}) {
    gc->currentLevel = level;
    for (int run = 0; run < runs / 4; ++run) {
      gc->GenerateNewWavesSet();
      // The last side is the boss side: one wave, whatever the level, while the number on the
      // other three depends on the band.
      ASSERT_EQ(gc->sideConfigs[3].waves.size(), 1u);
      EXPECT_EQ(gc->sideConfigs[3].waves[0], gc->bossConfigs[0]);
      for (int s = 0; s < 3; ++s) {
        const int n = static_cast<int>(gc->sideConfigs[static_cast<std::size_t>(s)].waves.size());
        EXPECT_GE(n, level > 50 ? 4 : level > 30 ? 3 : 2);
        EXPECT_LE(n, level > 50 ? 5 : level > 30 ? 4 : 3);
        for (const auto& w : gc->sideConfigs[static_cast<std::size_t>(s)].waves) {
          ++slots;
          // A wave from the pool is recognised by being the same asset as the pool's entry; a
          // generated one has no path.
          if (w == gc->configs[0]) ++pooled;
          else EXPECT_TRUE(w.path().empty());  // a freshly generated wave
        }
      }
    }
  }
  // At least 300 * (2 + 2 + 3 + 4) = 3300 slots are drawn, which puts the standard error near
  // 0.008, so a margin of 0.05 rarely fails by chance.
  EXPECT_NEAR(static_cast<double>(pooled) / slots, 0.30, 0.05);
}

TEST_F(WaveSets, TestModeGivesEverySideTheTestWaveAtAnyLevel) {
  gc->isTest = true;
  gc->configForTest = Wave({Mob(0.5f)});
  // Levels 10 and 11 lie on either side of the step from hand-made to generated levels; test mode
  // has to override both, boss side included.
  for (int level : {1, 10, 11, 60}) {
    gc->currentLevel = level;
    gc->GenerateNewWavesSet();
    for (const auto& side : gc->sideConfigs) {
      ASSERT_EQ(side.waves.size(), 1u);
      EXPECT_EQ(side.waves[0], gc->configForTest);
    }
  }
}

TEST_F(WaveSets, GeneratedWavesHaveTenMobsWithinTheirRanges) {
  std::map<int, int> strongByLevel;
  int air = 0, instant = 0, total = 0;
  for (int level : {30, 31, 51}) {
    gc->currentLevel = level;
    int strong = 0, count = 0;
    for (int i = 0; i < 600; ++i) {
      Asset<Config> wave = gc->CreateRandomConfig();
      ASSERT_EQ(wave->sides.size(), 1u);
      ASSERT_EQ(wave->MobCount(), 10);
      for (const auto& m : wave->sides[0].mobInfos) {
        ++count;
        ++total;
        EXPECT_EQ(m.roadDirection, MobSpawner::RoadDirection::Random);
        EXPECT_EQ(m.templateIndex, 0);
        EXPECT_GE(m.HP, 1);
        EXPECT_LE(m.HP, 5);
        // Comparing with the floor demands whole-number speeds, so 3.5 would fail although it is
        // in range.
        EXPECT_TRUE(m.speed >= 3 && m.speed <= 7 && m.speed == std::floor(m.speed)) << m.speed;
        EXPECT_TRUE(m.speedAir == 6 || m.speedAir == 7) << m.speedAir;
        if (m.mobType == MobType::Strong) ++strong;
        else EXPECT_EQ(m.mobType, MobType::Enemy);
        if (m.spawnType == SpawnType::Air) {
          ++air;
          EXPECT_TRUE(m.width >= 0 && m.width <= 2 && m.height >= 0 && m.height <= 4);
        } else {
          // Only air mobs get an offset. Zero is also allowed for them, so a zero does not tell
          // the two kinds apart.
          EXPECT_EQ(m.width, 0);
          EXPECT_EQ(m.height, 0);
        }
        // The delay is either exactly 0 or between 0.5 and 1.5; a value such as 0.2 would fail.
        if (m.spawnDelay == 0) ++instant;
        else EXPECT_TRUE(m.spawnDelay >= 0.5f && m.spawnDelay <= 1.5f) << m.spawnDelay;
      }
    }
    // Kept in thousandths so that integer division loses little: 300 strong mobs out of 6000 give
    // 50, which is 5 percent.
    strongByLevel[level] = strong * 1000 / count;
  }
  EXPECT_NEAR(strongByLevel[30], 50, 15);
  EXPECT_NEAR(strongByLevel[31], 150, 20);
  EXPECT_NEAR(strongByLevel[51], 250, 25);
  EXPECT_NEAR(static_cast<double>(air) / total, 0.30, 0.02);
  EXPECT_NEAR(static_cast<double>(instant) / total, 0.30, 0.02);
}

TEST_F(WaveSets, MobCountsUseOnlyTheFirstSideOfEveryWaveIncludingTheBossWave) {
  Asset<Config> two = Wave({Mob(), Mob()});
  // Works on its own copy of the configuration, because a side is added to it below.
  auto boss = std::make_shared<Config>(*Wave({Mob(1, MobType::Boss, 5)}));
  boss->sides.push_back(boss->sides[0]);  // a second side is never read
  // If the second side were counted, its seven mobs would raise the total from 10 to 17.
  boss->sides[1].mobInfos.resize(7);
  gc->sideConfigs[0].waves = {two, two};
  gc->sideConfigs[1].waves = {two};
  gc->sideConfigs[2].waves = {Wave({Mob(), Mob(), Mob()})};
  gc->sideConfigs[3].waves = {Asset<Config>(boss, "")};
  // A stale kill count, which the counting must clear along with setting the targets.
  gc->sideConfigs[1].mobsKilled = 9;
  gc->CountMobsToKill();
  EXPECT_EQ(gc->mobsToKill, 4 + 2 + 3 + 1);
  const int expected[] = {4, 2, 3, 1};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(gc->sideConfigs[static_cast<std::size_t>(s)].mobsToKill, expected[s]);
    EXPECT_EQ(gc->sideConfigs[static_cast<std::size_t>(s)].mobsKilled, 0);
  }

  // Sides 0 and 1 are now behind the player, with targets of 4 and 2.
  gc->currentSide = 2;
  for (auto& side : gc->sideConfigs) side.mobsKilled = 1;
  gc->mobsKilled = 8;
  gc->RecountMobsCfgTmp();
  // The sides before the current one add up to 4 + 2 = 6. The overall kill count drops from 8 to
  // that sum, so kills made on the current side are forgotten.
  EXPECT_EQ(gc->mobsCfgTmp, 6);
  EXPECT_EQ(gc->mobsKilled, 6);
  EXPECT_EQ(gc->sideConfigs[0].mobsKilled, 1);
  EXPECT_EQ(gc->sideConfigs[1].mobsKilled, 1);
  // The current side and those after it start again at 0, while the finished sides keep their
  // counts.
  EXPECT_EQ(gc->sideConfigs[2].mobsKilled, 0);
  EXPECT_EQ(gc->sideConfigs[3].mobsKilled, 0);
}

TEST_F(WaveSets, BombSpawnersRollByLevelBandAndNeverOnTheLastSide) {
  // The pairs of draws mark the chances: below 10 succeeds at levels 4 to 10, below 25 up to 30,
  // below 33 up to 50, and below 50 from 51 on. Levels 1 and 3 and the last side do not roll at
  // all.
  struct Roll {
    int level;
    int side;
    int draw;  // the scripted percent draw; -1: no draw may happen
    bool on;
  } rolls[] = {
      {1, 0, -1, false}, {3, 1, -1, false},  {4, 0, 9, true},   {4, 0, 10, false}, {10, 2, 0, true},
      {11, 0, 24, true}, {11, 0, 25, false}, {30, 1, 24, true}, {31, 0, 32, true}, {31, 0, 33, false},
      {50, 2, 32, true}, {51, 0, 49, true},  {51, 0, 50, false}, {99, 3, -1, false},
  };
  for (const Roll& r : rolls) {
    // Everything is switched off first, because a failed roll does not switch a spawner off and an
    // earlier row could show through.
    gc->ActivateBombSpawner(false);
    for (GameObject* b : bombSpawners) ASSERT_FALSE(b->activeSelf());
    gc->currentLevel = r.level;
    gc->currentSide = r.side;
    // The 77 stands behind the scripted draw: if the 0 were wrongly used up, the check below would
    // read 77 instead.
    Random::Script({r.draw < 0 ? 0.0 : static_cast<double>(r.draw), 77.0});
    gc->ActivateBombSpawner(true);
    // When no draw may happen, the scripted 0 must still be waiting.
    if (r.draw < 0) {
      EXPECT_EQ(Random::Range(0, 100), 0) << "level " << r.level << " side " << r.side << " drew";
    }
    Random::ClearScript();
    // All four sides are checked, so a roll that succeeds must light the current side's spawner
    // and no other.
    for (int s = 0; s < 4; ++s)
      EXPECT_EQ(bombSpawners[static_cast<std::size_t>(s)]->activeSelf(), r.on && s == r.side)
          << "level " << r.level << " side " << r.side << " draw " << r.draw;
  }
  // A failed roll leaves a spawner that is already on as it was.
  gc->currentLevel = 11;
  gc->currentSide = 1;
  bombSpawners[1]->SetActive(true);
  // A draw of 99 misses the 25 percent chance of level 11.
  Random::Script({99});
  gc->ActivateBombSpawner(true);
  EXPECT_TRUE(bombSpawners[1]->activeSelf());
}

}  // namespace
}  // namespace fw::game::test
