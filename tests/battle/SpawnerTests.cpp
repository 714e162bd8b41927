// The mob spawner: release timing, paths and hit points given to new mobs, the next-wave tick, the
// end of a side and of the level, and the first-mob and boss hints.
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "tests/battle/BattleFixture.h"

namespace fw::game::test {
namespace {

using MobType = MobSpawner::MobType;
using Road = MobSpawner::RoadDirection;

// Feeds hand-written waves to the spawner through StartNewGame and checks what comes out, and
// when. A mob is released once its delay has run since the previous release; killing the last mob
// of a side's last wave ends the side, and on the last side wins the level. Most checks sit just
// before and just after an expected moment, so the delays in the waves and the stretches of time
// run between checks belong together and must be changed together.
class Spawner : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // No first-mob pause unless a test asks for it.
    Prefs::SetInt("FirstMob", 0);
    BuildAndStart();
    ASSERT_EQ(gc->contentError, "");
  }
  void Start(const Asset<Config>& wave) {
    SetAllLevels(wave);
    gc->StartNewGame();
  }
  int Released() const { return static_cast<int>(gc->botContainer->children().size()); }
  void KillAll() {
    // Every blow gets a stroke number of its own, counted on across calls, so that no two of them
    // pass for one stroke.
    for (Enemy* e : Mobs()) e->KillMe(Vec3(0), ++stroke);
  }
  int stroke = 100;
};

TEST_F(Spawner, ReleasesEachMobAfterItsOwnDelayAtMostOnePerFrame) {
  std::vector<Config::MobInfo> mobs{Mob(1), Mob(0), Mob(0)};
  for (int i = 0; i < 7; ++i) mobs.push_back(Mob(5));
  Start(Wave(mobs));
  int frames = 0;
  while (Released() == 0 && frames < 200) {
    Frames(1);
    ++frames;
  }
  // One second of 1/60 s frames, give or take the rounding of the accumulated frame times.
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 61);
  Frames(1);
  EXPECT_EQ(Released(), 2);
  Frames(1);
  EXPECT_EQ(Released(), 3);
  // Still short of the 5 s delay of the fourth mob, which runs from the third release.
  Seconds(4.5);
  EXPECT_EQ(Released(), 3);
  // Seven mobs of the wave are still to come, so mobsLeft counts those released and alive, not the
  // rest of the wave.
  EXPECT_EQ(spawner->mobsLeft, 3);
}

TEST_F(Spawner, GivesEachMobItsRoadSpeedAndSide) {
  Config::MobInfo left = Mob(0), centre = Mob(0), right = Mob(0);
  left.roadDirection = Road::Left;
  centre.roadDirection = Road::Center;
  right.roadDirection = Road::Right;
  centre.speed = 7;
  centre.speedAir = 9;
  Start(Wave({left, centre, right}));
  // One release per frame needs three frames for three mobs; the fourth is slack.
  Frames(4);
  auto mobs = Mobs();
  ASSERT_EQ(mobs.size(), 3u);
  for (int d = 0; d < 3; ++d) {
    // Release order and road order match here: index 0 is left, 1 centre and 2 right, all on side
    // 0.
    EXPECT_EQ(mobs[static_cast<std::size_t>(d)]->nextWaypoint.Get(), roads[0][static_cast<std::size_t>(d)]);
    EXPECT_EQ(mobs[static_cast<std::size_t>(d)]->mySide, 0);
    EXPECT_EQ(roads[0][static_cast<std::size_t>(d)]->Bots(), 1);
  }
  EXPECT_FLOAT_EQ(mobs[1]->speed, 7);
  EXPECT_FLOAT_EQ(mobs[1]->speedAir, 9);
}

TEST_F(Spawner, RandomRoadsAreTakenWithEqualChance) {
  Config::MobInfo slow = Mob(0);
  slow.speed = 0.001f;  // they stay on the way to their first road node
  Start(Wave(std::vector<Config::MobInfo>(300, slow)));
  // 300 mobs without delay take 300 frames, about 5 s, in which the first of them moves only 0.005
  // units.
  Frames(301);
  ASSERT_EQ(Released(), 300);
  // The standard deviation for 300 picks among three roads is about 8, so 30 leaves ample room for
  // chance.
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(roads[0][static_cast<std::size_t>(d)]->Bots(), 100, 30) << "road " << d;
}

TEST_F(Spawner, AirMobsStartAtTheirGridPointAndFly) {
  Config::MobInfo air = Mob(0);
  air.spawnType = MobSpawner::SpawnType::Air;
  air.width = 2;
  air.height = 3;
  Start(Wave({air}));
  Frames(1);
  auto mobs = Mobs();
  ASSERT_EQ(mobs.size(), 1u);
  // The mob's width picks the column and its height the point in that column, here 2 and 3.
  WayPoint* point = spawner->whereToAir[0].whereToWidth[2].whereToSpawn[3];
  // The grid point is only where the mob appears; its first target is the point's successor.
  EXPECT_EQ(mobs[0]->nextWaypoint.Get(), point->nextWaypoints[0].Get());
  EXPECT_EQ(mobs[0]->animState, Enemy::AnimState::Fly);
  EXPECT_LT(glm::distance(mobs[0]->transform()->position(), point->transform()->position()), 0.5f);
}

TEST_F(Spawner, HitPointsFollowTheMobType) {
  // Each row gives a configured hp and the range the mob must end up in. The Enemy row turns 10
  // into 1. Strong is cut to 5 and keeps one armour piece fewer than its hit points: 8 gives 5 and
  // 4, 2 gives 2 and 1. The bosses keep their 12 up to level 10, while the rows from level 11 on
  // expect values that depend on the level instead.
  struct Case {
    MobType type;
    int hp;
    int templateIndex;
    int level;
    int minHp, maxHp;
    int armour;  // pieces kept, -1: not checked
  } cases[] = {
      {MobType::Enemy, 10, 0, 1, 1, 1, -1},   {MobType::Strong, 8, 0, 1, 5, 5, 4},
      {MobType::Strong, 2, 0, 1, 2, 2, 1},    {MobType::Boss, 12, 1, 1, 12, 12, -1},
      {MobType::Boss, 12, 3, 10, 12, 12, -1}, {MobType::Boss, 12, 3, 11, 30, 30, -1},
      {MobType::Boss, 12, 3, 31, 35, 50, -1}, {MobType::Boss, 12, 3, 51, 55, 60, -1},
  };
  for (const Case& c : cases) {
    gc->ClearBots();
    // Lets the cleared mobs go before the next case, which expects to find exactly one.
    Frames(1);
    Config::MobInfo m = Mob(0, c.type, c.hp);
    m.templateIndex = c.templateIndex;
    gc->currentLevel = c.level;
    // The wave comes from configForTest, so the level number can vary without content for levels
    // such as 51.
    gc->isTest = true;
    gc->configForTest = Wave({m});
    gc->StartNewGame();
    Frames(1);
    auto mobs = Mobs();
    ASSERT_EQ(mobs.size(), 1u);
    EXPECT_GE(mobs[0]->HP, c.minHp) << "type " << static_cast<int>(c.type) << " level " << c.level;
    EXPECT_LE(mobs[0]->HP, c.maxHp) << "type " << static_cast<int>(c.type) << " level " << c.level;
    if (c.armour >= 0) {
      EXPECT_EQ(static_cast<int>(mobs[0]->armors.size()), c.armour);
    }
  }
}

TEST_F(Spawner, TheNextWaveComesTwoSecondsAfterTheLastReleaseEvenWhenTheSideIsEmpty) {
  auto level = std::make_shared<GameController::FirstLevels>();
  level->walls.resize(4);
  for (auto& wall : level->walls) wall.waves = {Wave({Mob(0.5f), Mob(0.5f)}), Wave({Mob(0.5f)})};
  gc->firstLevels[0] = Asset<GameController::FirstLevels>(level, "test/two");
  gc->StartNewGame();
  Seconds(1.1);
  ASSERT_EQ(Released(), 2);
  KillAll();
  // 1.1 s after the last release and 1 s after the kill: longer than the half second a finished
  // side takes to end, shorter than the two seconds to the next wave.
  Seconds(1.0);
  EXPECT_EQ(gc->currentSide, 0) << "the side must not end before its last wave";
  EXPECT_EQ(gc->sideConfigs[0].currentWave, 0);
  Seconds(1.1);
  EXPECT_EQ(gc->sideConfigs[0].currentWave, 1);
  // The tick came at about 3.0 s and the new mob's delay is 0.5 s, so at 3.8 s it is out.
  Seconds(0.6);
  EXPECT_EQ(static_cast<int>(Mobs().size()), 1);
  EXPECT_EQ(spawner->mobsLeft, 1);
}

// The tick that loads the next wave and a kill in the same frame: the new wave is not released yet,
// so the side (on the last side, the level) must not end before its mobs came.
TEST_F(Spawner, AKillRightAfterTheNextWaveIsLoadedDoesNotEndTheSide) {
  // Side 0 would wrongly turn to the next side, side 3 would wrongly win the level; both take
  // different ways out of the same kill.
  for (int lastSide : {0, 3}) {
    auto level = std::make_shared<GameController::FirstLevels>();
    level->walls.resize(4);
    for (int w = 0; w < 4; ++w)
      level->walls[static_cast<std::size_t>(w)].waves =
          w == lastSide ? std::vector<Asset<Config>>{Wave({Mob(0.1f)}), Wave({Mob(1.0f)})}
                        : std::vector<Asset<Config>>{Wave({Mob(0.1f)})};
    gc->firstLevels[0] = Asset<GameController::FirstLevels>(level, "test/race");
    Prefs::SetInt("CurrentLevel", 1);
    gc->currentLevel = 1;
    gc->StartNewGame();
    for (int side = 0; side < lastSide; ++side) {
      Seconds(0.3);
      KillAll();
      Seconds(0.6);
      ASSERT_EQ(gc->currentSide, side + 1);
    }
    Seconds(0.3);
    ASSERT_EQ(Mobs().size(), 1u) << "the first wave's mob is alive";
    // The limit of 600 frames, about 10 s, turns a wave that never loads into a failed assertion
    // instead of an endless loop.
    int frames = 0;
    while (gc->sideConfigs[static_cast<std::size_t>(lastSide)].currentWave == 0 && frames++ < 600) Frames(1);
    ASSERT_EQ(gc->sideConfigs[static_cast<std::size_t>(lastSide)].currentWave, 1) << "the tick loaded the last wave";
    KillAll();  // in the same frame as the tick
    // Covers the new mob's 1 s delay and is also well past the half second after which a side
    // ends.
    Seconds(1.2);
    EXPECT_TRUE(gc->isGameOn) << "side " << lastSide;
    EXPECT_EQ(gc->currentSide, lastSide) << "the side ended before its last wave came";
    EXPECT_EQ(Mobs().size(), 1u) << "the last wave's mob is released";
    // Ends this round's battle with its mob still alive, so the next round starts from an empty
    // field.
    gc->FastGameOver();
    gc->ClearBots();
    Frames(2);
  }
}

TEST_F(Spawner, ASideEndsHalfASecondAfterItsLastMobAndTheLastSideWinsAtOnce) {
  Start(Wave({Mob(0.1f)}));
  for (int side = 0; side < 3; ++side) {
    Seconds(0.3);
    ASSERT_EQ(Mobs().size(), 1u) << "side " << side;
    KillAll();
    // 0.45 s is just short of the half second and the next 0.1 s passes it, which pins the turn
    // between the two.
    Seconds(0.45);
    EXPECT_EQ(gc->currentSide, side);
    Seconds(0.1);
    EXPECT_EQ(gc->currentSide, side + 1);
    EXPECT_FLOAT_EQ(gc->moveTo, -90.0f * static_cast<float>(side + 1));
  }
  Seconds(0.3);
  ASSERT_EQ(Mobs().size(), 1u);
  EXPECT_EQ(Mobs()[0]->mySide, 3);
  KillAll();
  // No frame runs between the kill and this check, so the win has to happen inside the kill
  // itself.
  EXPECT_FALSE(gc->isGameOn);
  EXPECT_TRUE(gc->winPanel->activeSelf());
  EXPECT_EQ(gc->currentLevel, 2);
}

TEST_F(Spawner, NothingIsReleasedWhilePlayIsOff) {
  Start(Wave({Mob(0), Mob(0)}));
  gc->FastGameOver();
  Seconds(3);
  EXPECT_EQ(Released(), 0);
}

TEST_F(Spawner, TheFirstMobEverPausesTheBattleAfterItsHint) {
  Prefs::SetInt("FirstMob", 1);
  // SetUp created the spawner while the preference was 0, so its own flag has to be raised by hand
  // as well.
  spawner->myFirstMob = true;
  LogCapture log;
  Start(Wave({Mob(0.5f), Mob(0.5f)}));
  ASSERT_TRUE([&] {
    for (int i = 0; i < 100 && Released() == 0; ++i) Frames(1);
    return Released() == 1;
  }());
  EXPECT_EQ(Prefs::GetInt("FirstMob", 1), 0);
  // Frames, not Seconds: game time stops once the hint freezes it.
  Frames(162);  // 2.7 s
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  // 168 frames make 2.8 s, so the freeze falls between 2.7 and 2.8 s after the first release.
  Frames(6);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(gc->tut1->activeSelf());
  EXPECT_EQ(log.Count("Tut1"), 1);
  // Frozen: no more releases however long the player waits.
  Frames(300);
  // The second mob came 0.5 s after the first, before the freeze.
  EXPECT_EQ(Released(), 2);
  gc->ResumeGame();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  Seconds(3);
  EXPECT_EQ(log.Count("Tut1"), 1);
}

TEST_F(Spawner, ALaterRunDoesNotPause) {
  // "FirstMob" is 0 from SetUp: the spawner read it on creation.
  EXPECT_FALSE(spawner->myFirstMob);
  LogCapture log;
  Start(Wave({Mob(0.1f)}));
  // Longer than the 0.1 s delay plus the 2.8 s within which a first run would have frozen.
  Seconds(3.5);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(log.Contains("Tut1"));
}

TEST_F(Spawner, ABossOnLevelFourWritesTheBossHintAfterAShortWait) {
  for (int level : {3, 4, 5}) {
    LogCapture log;
    gc->ClearBots();
    gc->currentLevel = level;
    gc->isTest = true;
    gc->configForTest = Wave({Mob(0, MobType::Boss, 3)});
    gc->StartNewGame();
    Frames(1);
    EXPECT_EQ(spawner->curLevel, level);
    // The hint is due between about 0.25 and 0.35 s after the release, hence one check on either
    // side. Levels 3 and 5 show that it belongs to level 4 alone.
    Seconds(0.25);
    EXPECT_FALSE(log.Contains("Tut2"));
    Seconds(0.1);
    EXPECT_EQ(log.Contains("Tut2"), level == 4) << "level " << level;
  }
}

}  // namespace
}  // namespace fw::game::test
