// One mob: hits by stroke, armour, the danger zone, the strike at the top through its animation
// event, removal at a loss, and the animation states it takes on the way.
#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/battle/AnimationEvents.h"
#include "tests/battle/BattleFixture.h"

namespace fw::game::test {
namespace {

using MobType = MobSpawner::MobType;
using State = Enemy::AnimState;

// Plays a hand-built battle, mostly with a single mob, and checks how hits, frames and animation
// events change the mob, the tower and the kill counters. SetUp starts the battle; Release then
// fills the levels, starts a game and hands back the mob that came out. The tests hit it through
// KillMe, whose second argument numbers the stroke, or let frames pass until it reaches a wanted
// state. Where a mob may be destroyed during the test, it is held in a Ref, which turns false once
// the object is gone.
class Mobs : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // Has to precede BuildAndStart, because creating the battle reads the preference keys.
    Prefs::SetInt("FirstMob", 0);
    BuildAndStart();
  }
  // Starts a level whose sides hold `mob` alone and returns it once released.
  Enemy* Release(Config::MobInfo mob) {
    // Overrides whatever delay the caller gave, so that the two frames below are enough. The
    // record is a copy, so the caller's own stays as it was.
    mob.spawnDelay = 0;
    SetAllLevels(Wave({mob}));
    gc->StartNewGame();
    Frames(2);
    // The qualification is needed: inside this class the plain name Mobs means the class itself
    // and hides the inherited method.
    auto mobs = BattleFixture::Mobs();
    // An ASSERT cannot be used in a function that returns a value, so an empty list yields null
    // and callers assert on the pointer.
    EXPECT_EQ(mobs.size(), 1u);
    return mobs.empty() ? nullptr : mobs[0];
  }
  // Frames until `done` holds (at most `limit`); false when it never did.
  template <class F>
  bool FramesUntil(F done, int limit = 2000) {
    // The condition is tested before each step, so one that already holds costs no frame; the test
    // after the loop covers the last frame.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
};

TEST_F(Mobs, ANewStrokeHitsAtOnceAndTheSameStrokeAgainOnlyAfterTheRehitTime) {
  Enemy* e = Release(Mob(0, MobType::Strong, 4));
  ASSERT_TRUE(e);
  e->KillMe(Vec3(0), 1);
  EXPECT_EQ(e->HP, 3);
  e->KillMe(Vec3(0), 1);
  EXPECT_EQ(e->HP, 3) << "the same stroke within 0.15 s";
  e->KillMe(Vec3(0), 2);
  EXPECT_EQ(e->HP, 2) << "a new stroke hits at once";
  Seconds(0.1);
  // This refused touch must not restart the wait. The next one comes 0.16 s after the last real
  // hit but only 0.06 s after this one, and it has to count.
  e->KillMe(Vec3(0), 2);
  EXPECT_EQ(e->HP, 2);
  Seconds(0.06);
  e->KillMe(Vec3(0), 2);
  EXPECT_EQ(e->HP, 1) << "the same stroke after 0.15 s";
}

TEST_F(Mobs, AFingerHeldStillKillsThreeHitPointsWithHitsAtLeastTheRehitTimeApart) {
  Enemy* e = Release(Mob(0, MobType::Strong, 3));
  ASSERT_TRUE(e);
  Ref<Enemy> mob = e;
  const double start = Time::timeAsDouble();
  std::vector<double> hits;
  int last = e->HP;
  // The time limit ends the loop even if the mob never dies. With hits about 0.15 s apart, three
  // take some 0.3 s, well inside the 0.5 s checked below.
  while (mob && !mob->isKilled && Time::timeAsDouble() - start < 2) {
    mob->KillMe(Vec3(0), 7);
    if (mob->HP != last) {
      hits.push_back(Time::timeAsDouble());
      last = mob->HP;
    }
    Frames(1);
  }
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_TRUE(mob->isKilled);
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_GE(hits[i] - hits[i - 1], 0.15 - 1e-6);
  EXPECT_LT(hits.back() - hits.front(), 0.5);
}

TEST_F(Mobs, ImmortalAndDyingMobsIgnoreTouches) {
  Enemy* e = Release(Mob(0, MobType::Strong, 3));
  ASSERT_TRUE(e);
  e->isImmortal = true;
  e->KillMe(Vec3(0), 1);
  EXPECT_EQ(e->HP, 3);
  e->isImmortal = false;
  // Marks the mob as killed but leaves its 3 hit points, so the next touch is refused for its
  // state and not for lack of health.
  e->GetRidOfMe(Vec3(0));
  e->KillMe(Vec3(0), 2);
  EXPECT_EQ(e->HP, 3);
  EXPECT_EQ(spawner->mobsLeft, 1) << "a touch on a dying mob does not count it again";
}

TEST_F(Mobs, AStrongMobWearsOnePieceLessThanItsHitPointsAndDropsOnePerHit) {
  Enemy* e = Release(Mob(0, MobType::Strong, 5));
  ASSERT_TRUE(e);
  ASSERT_EQ(e->armors.size(), 4u);
  Frames(1);  // the pieces taken off by SetArmor are gone at the end of the frame
  EXPECT_EQ(e->model->transform()->childCount(), 4);
  for (int hit = 1; hit <= 4; ++hit) {
    // Each hit uses a new stroke number, 11 to 14, so none waits for the rehit time. After the
    // fourth the mob has 1 hit point and no armour, and the next hit kills it.
    e->KillMe(Vec3(0), 10 + hit);
    EXPECT_EQ(e->HP, 5 - hit);
    EXPECT_EQ(static_cast<int>(e->armors.size()), 4 - hit);
    GameObject* dropped = e->curArmor;
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->transform()->parent(), nullptr) << "a dropped piece stays in the world";
    EXPECT_EQ(dropped->layer, 2);
  }
  Ref<GameObject> lastPiece = e->curArmor.Get();
  Seconds(1.05);
  EXPECT_FALSE(lastPiece) << "a dropped piece goes a second later";
  Ref<Enemy> mob = e;
  mob->KillMe(Vec3(0), 99);
  EXPECT_TRUE(mob->isKilled);
  EXPECT_EQ(gc->mobsKilled, 1);
}

TEST_F(Mobs, ADeadMobIsParkedOnTheIgnoreLayerAndGoesTwoSecondsLater) {
  Enemy* e = Release(Mob(0));
  ASSERT_TRUE(e);
  Ref<Enemy> mob = e;
  e->KillMe(Vec3(1, 2, 3), 5);
  EXPECT_TRUE(mob->isKilled);
  EXPECT_EQ(mob->model->layer, 2);
  EXPECT_EQ(mob->animState, State::Die);
  Seconds(1.9);
  EXPECT_TRUE(mob);
  // Brings the total to 2.05 s, just past the removal time, while the check above was made at 1.9
  // s.
  Seconds(0.15);
  EXPECT_FALSE(mob);
}

TEST_F(Mobs, AGroundMobRunsClimbsAndStrikesTheTowerOnceAtTheTop) {
  Config::MobInfo m = Mob(0);
  m.roadDirection = MobSpawner::RoadDirection::Center;
  m.speed = 20;
  Enemy* e = Release(m);
  ASSERT_TRUE(e);
  Ref<Enemy> mob = e;
  auto* animator = e->animator.Get();
  EXPECT_EQ(e->animState, State::Move);
  ASSERT_TRUE(FramesUntil([&] { return mob->animState == State::Climb; }));
  // animState is the mob's own record and changes first; the animator gets a frame to follow it.
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Climb"));
  ASSERT_TRUE(FramesUntil([&] { return mob->animState == State::Fight; }));
  EXPECT_TRUE(mob->isImmortal);
  EXPECT_FALSE(mob->nextWaypoint);
  EXPECT_TRUE(mob->isDangerous);
  EXPECT_EQ(gc->dangerBots, 1);
  EXPECT_TRUE(gc->alarmIcon->activeSelf());
  EXPECT_EQ(tower->HP, 10);
  // The strike clip's marked frame calls AnimationEvents.EnemyHit, which strikes once.
  ASSERT_TRUE(FramesUntil([&] { return !mob; }, 120));
  // Read only after the mob has gone, so a second strike would show here as 8.
  EXPECT_EQ(tower->HP, 9);
  EXPECT_EQ(gc->dangerBots, 0);
  EXPECT_EQ(gc->mobsKilled, 1) << "a mob that strikes counts as removed";
  EXPECT_EQ(spawner->mobsLeft, 0);
}

TEST_F(Mobs, ABossThatReachesTheTopFellsTheTower) {
  Config::MobInfo m = Mob(0, MobType::Boss, 3);
  m.speed = 20;
  Enemy* e = Release(m);
  ASSERT_TRUE(e);
  ASSERT_TRUE(e->isBoss);
  ASSERT_TRUE(FramesUntil([&] { return !gc->isGameOn; }));
  // The blow takes 100 from the tower's 10, and the result is not clamped at zero.
  EXPECT_EQ(tower->HP, -90);
  EXPECT_TRUE(gc->losePanel->activeSelf());
  EXPECT_EQ(gc->mobsKilled, 0) << "the loss removed the boss without counting it";
}

TEST_F(Mobs, ALossRemovesEveryMobWithoutAdvancingTheProgress) {
  SetAllLevels(Wave(std::vector<Config::MobInfo>(4, Mob(0))));
  gc->StartNewGame();
  Frames(6);
  std::vector<Ref<Enemy>> mobs;
  for (Enemy* e : BattleFixture::Mobs()) mobs.emplace_back(e);
  ASSERT_EQ(mobs.size(), 4u);
  mobs[0]->KillMe(Vec3(0), 1);
  EXPECT_EQ(gc->mobsKilled, 1);
  gc->GameOver(false);
  // Dead mobs stay for two seconds, so the references can still be followed here.
  for (auto& m : mobs) EXPECT_TRUE(m->isKilled);
  EXPECT_EQ(gc->mobsKilled, 1);
  // OnKilled belongs to the class and not to one battle, so a subscription left behind could
  // outlast the mobs.
  EXPECT_FALSE(GameController::OnKilled.HasSubscribers());
  Seconds(2.1);
  for (auto& m : mobs) EXPECT_FALSE(m);
}

TEST_F(Mobs, AMobWithoutAnAnimatorKeepsItsState) {
  Enemy* e = Release(Mob(0));
  ASSERT_TRUE(e);
  Destroy(e->animator.Get());
  Frames(1);
  e->ChangeAnimState(State::Fly);
  EXPECT_EQ(e->animState, State::Move);
}

TEST_F(Mobs, ArrivingAtAWaypointOfTheCurrentStateSetsNoTrigger) {
  Enemy* e = Release(Mob(0));
  ASSERT_TRUE(e);
  Animator* animator = e->animator;
  // Clears a trigger left from the release, so the check below sees only what the next call does.
  // The Fly call afterwards shows that a real change of state does set one.
  animator->ResetTrigger("Run");
  e->ChangeAnimState(State::Move);
  EXPECT_FALSE(animator->GetTrigger("Run"));
  e->ChangeAnimState(State::Fly);
  EXPECT_TRUE(animator->GetTrigger("Fly"));
}

TEST_F(Mobs, TheTumourBossStopsAtTheFootOfTheWallAndFightsFromTheGround) {
  Config::MobInfo m = Mob(0, MobType::Boss, 3);
  m.speed = 20;
  m.roadDirection = MobSpawner::RoadDirection::Center;
  Enemy* e = Release(m);
  ASSERT_TRUE(e);
  // Set by hand after the release, and it must be set before the mob reaches the wall, where the
  // flag decides between climbing and stopping.
  e->isBoss1 = true;
  Ref<Enemy> mob = e;
  ASSERT_TRUE(FramesUntil([&] { return mob->animState == State::FightGround; }));
  const Vec3 at = mob->transform()->position();
  Seconds(2);
  EXPECT_EQ(mob->animState, State::FightGround);
  EXPECT_LT(glm::distance(mob->transform()->position(), at), 1e-4f);
  EXPECT_FLOAT_EQ(mob->animator->speed, 0.75f);
  EXPECT_EQ(tower->HP, 10);
}

TEST_F(Mobs, MobsFreezeWhilePlayIsOff) {
  Enemy* e = Release(Mob(0));
  ASSERT_TRUE(e);
  const Vec3 at = e->transform()->position();
  // The flag is cleared directly because GameOver would remove the mob instead of freezing it.
  gc->isGameOn = false;
  Seconds(1);
  EXPECT_EQ(e->transform()->position(), at);
}

}  // namespace
}  // namespace fw::game::test

namespace fw::game::test {
namespace {

// The damage of one boss blow by level; a pair means a uniform choice between the two.
TEST_F(Mobs, BossBlowsHitHarderOnLaterLevels) {
  Enemy* e = Release(Mob(0, MobType::Boss, 10));
  ASSERT_TRUE(e);
  auto* events = e->model->GetComponent<AnimationEvents>();
  ASSERT_TRUE(events);
  // The levels sit on both sides of each step, 30 and 31, then 50 and 51. The sets are compared
  // whole, so both values of a pair must turn up and no other; in 100 draws the chance of missing
  // one is negligible.
  struct Band {
    int level;
    std::set<int> boss1, boss2, boss3;
  } bands[] = {{1, {1}, {1}, {1}}, {30, {1}, {1}, {1}}, {31, {2, 3}, {1, 2}, {1, 2}}, {50, {2, 3}, {1, 2}, {1, 2}},
               {51, {4, 5}, {4}, {2, 3}}, {90, {4, 5}, {4}, {2, 3}}};
  for (const Band& b : bands) {
    gc->currentLevel = b.level;
    std::set<int> d1, d2, d3;
    for (int i = 0; i < 100; ++i) {
      d1.insert(events->GetDmgForBoss1());
      d2.insert(events->GetDmgForBoss2());
      d3.insert(events->GetDmgForBoss3());
    }
    EXPECT_EQ(d1, b.boss1) << "level " << b.level;
    EXPECT_EQ(d2, b.boss2) << "level " << b.level;
    EXPECT_EQ(d3, b.boss3) << "level " << b.level;
  }
  // The splitter's blow is 1 once its own hit points are below 3.
  gc->currentLevel = 60;
  // At level 60 this blow would otherwise be 2 or 3, so a steady 1 can come only from the low hit
  // points.
  e->HP = 2;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(events->GetDmgForBoss3(), 1);
}

TEST_F(Mobs, BossBlowEventsStrikeOnlyWhilePlayRunsAndTheBossLives) {
  Enemy* e = Release(Mob(0, MobType::Boss, 10));
  ASSERT_TRUE(e);
  auto* events = e->model->GetComponent<AnimationEvents>();
  events->Boss1Hit();
  EXPECT_EQ(tower->HP, 9);
  events->Boss4Hit();
  EXPECT_EQ(tower->HP, 8);
  LogCapture log;
  events->Boss3Hit();
  EXPECT_EQ(tower->HP, 8) << "no teleporter, splitter or marker on this boss: nothing happens";
  events->PrintEvent("blow");
  EXPECT_TRUE(log.Contains("PrintEvent: blow called at: "));
  e->HP = 0;
  events->Boss1Hit();
  events->EnemyHit();
  EXPECT_EQ(tower->HP, 8) << "a dead boss strikes no more";
  // Gives the boss its life back, so that play being off is the one thing left to stop the blow.
  e->HP = 5;
  gc->isGameOn = false;
  events->Boss4Hit();
  EXPECT_EQ(tower->HP, 8);
}

}  // namespace
}  // namespace fw::game::test
