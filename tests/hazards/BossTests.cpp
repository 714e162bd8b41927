// The four bosses on the shipped battle scene, released by its spawner: the tumour game in one drag,
// the teleporter's jumps and flash, the splitter's copies, the blows' damage by level band, and the
// tracing points.
#include <set>

#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/AnimationEvents.h"
#include "game/battle/MobSpawner.h"
#include "game/battle/Tower.h"
#include "game/battle/WayPoint.h"
#include "game/hazards/Boss1.h"
#include "game/hazards/Boss2.h"
#include "game/hazards/Boss3.h"
#include "game/hazards/Osu.h"
#include "game/hazards/Tumor.h"
#include "tests/hazards/HazardScene.h"

namespace fw::game::test {
namespace {

// Fixture that releases a chosen boss through the spawner and works out the finger's path over the
// tumours.
class Bosses : public HazardScene {
 protected:
  // Releases one boss of the given template on side 0 and returns its behaviour.
  template <class T>
  T* Release(int templateIndex, int hp) {
    // BossEntry's default delay is 0.1 seconds, so the 0.3 seconds that follow are enough for the
    // boss to appear. If none does, the caller gets null and has to assert on it.
    StartWave({BossEntry(templateIndex, hp)});
    Seconds(0.3);
    auto live = Live<T>();
    EXPECT_EQ(live.size(), 1u);
    return live.empty() ? nullptr : live[0];
  }
  // Screen points that pass over each tumour in turn, with steps in between.
  std::vector<Vec2> OverTumours(const Boss1& boss, std::size_t count) const {
    std::vector<Vec2> points;
    // The positions are projected once, when the path is built, while the drag later spends a
    // frame on each point. Three tumours give 1 + 2 * 3 = 7 points.
    for (std::size_t i = 0; i < count; ++i) {
      const Vec2 at = ScreenOf(boss.tumors[i]->transform()->position());
      if (!points.empty()) {
        // Copied, not referenced, because the push_back calls below may move the vector's storage.
        const Vec2 from = points.back();
        // Adds the points at one and two thirds of the way: from x = 0 to x = 90 these are 30 and
        // 60, and the tumour itself follows as the last one.
        for (int k = 1; k < 3; ++k) points.push_back(from + (at - from) * (static_cast<float>(k) / 3.0f));
      }
      points.push_back(at);
    }
    return points;
  }
  static bool HasLook(const Tumor& t, const Asset<Material>& look) {
    // Only the first material slot is compared, and a tumour without a renderer or material counts
    // as not having the look.
    const auto* mr = t.GetComponent<MeshRenderer>();
    return mr && !mr->materials.empty() && mr->materials[0] == look;
  }
};

struct TumourCase {
  int maxGames;
  bool dies;
};
class TumourGame : public Bosses, public testing::WithParamInterface<TumourCase> {};

TEST_P(TumourGame, AllTumoursInOneDragExplodeThemOnceAndKillTheBossWhenOneGameIsEnough) {
  const TumourCase c = GetParam();
  Load();
  // Written into the template before the release, so that the boss made from it already starts
  // with this number of games.
  gc->mobSpawner->bossTemplates[0]->GetComponent<Boss1>()->maxGames = c.maxGames;
  Boss1* boss = Release<Boss1>(0, 12);
  ASSERT_TRUE(boss);
  ASSERT_EQ(gc->osuBoss.Get(), boss) << "the tumour boss registers itself before its first frame";
  Enemy* enemy = boss->GetComponent<Enemy>();
  // Read after the release, so the boss is already part of the count and its death must lower it
  // by exactly one.
  const int mobsLeft = gc->mobSpawner->mobsLeft;

  Drag(OverTumours(*boss, boss->tumors.size()));
  // This flag belongs to the tumour game and is set by a win even if games remain. The Enemy's own
  // isKilled, checked below, tells whether the boss died.
  EXPECT_TRUE(boss->isKilled);
  for (const auto& t : boss->tumors) {
    EXPECT_TRUE(t->isExploded);
    EXPECT_TRUE(HasLook(*t, boss->tumorExploded));
  }
  EXPECT_EQ(boss->gamesLeft, c.maxGames - 1) << "the game is won once";
  EXPECT_EQ(enemy->isKilled, c.dies);
  EXPECT_EQ(gc->mobSpawner->mobsLeft, c.dies ? mobsLeft - 1 : mobsLeft);
  // A dead boss leaves nothing to touch; the rest concerns the boss that has two games left.
  if (c.dies) return;
  // The game is closed: touching the tumours again changes nothing, and lifting restores nothing.
  Drag(OverTumours(*boss, 2));
  EXPECT_EQ(boss->gamesLeft, c.maxGames - 1);
  for (const auto& t : boss->tumors) EXPECT_TRUE(HasLook(*t, boss->tumorExploded));
}
INSTANTIATE_TEST_SUITE_P(OneOrThreeGames, TumourGame, testing::Values(TumourCase{1, true}, TumourCase{3, false}));

TEST_F(Bosses, LiftingTheFingerBeforeTheLastTumourRestoresThemAll) {
  Load();
  Boss1* boss = Release<Boss1>(0, 12);
  ASSERT_TRUE(boss);
  ASSERT_GE(boss->tumors.size(), 3u);
  // The last tumour is left out and the finger stays down, which holds the game half played for
  // the checks that follow.
  Drag(OverTumours(*boss, boss->tumors.size() - 1), /*lift=*/false);
  EXPECT_TRUE(boss->tumors[0]->isTouched);
  EXPECT_TRUE(HasLook(*boss->tumors[0], boss->tumorTouched));
  EXPECT_TRUE(boss->tumors[0]->particleTouched->activeSelf());
  EXPECT_FALSE(boss->isKilled);

  // Drag was told not to lift, so the test ends the touch itself, at a corner point that is not on
  // the path.
  InputSystem::Get().PushTouchUp(0, Vec2(10, 10));
  Frames(1);
  for (const auto& t : boss->tumors) {
    EXPECT_FALSE(t->isTouched);
    EXPECT_TRUE(HasLook(*t, boss->tumorOk));
    EXPECT_FALSE(t->particleTouched->activeSelf());
  }
  EXPECT_FALSE(boss->isKilled);
  // An unfinished try costs no game.
  EXPECT_EQ(boss->gamesLeft, boss->maxGames);
}

TEST_F(Bosses, ATumourBossWithoutTumoursWinsItsGameInItsFirstFrame) {
  Load();
  // The mob is due after 100 seconds, so the level is running while the boss placed by hand is the
  // only one there.
  StartWave({BossEntry(2, 3, 100)});  // a level runs; nothing is released in time
  GameObject* copy = Instantiate(gc->mobSpawner->bossTemplates[0].Get(), gc->botContainer.Get());
  auto* boss = copy->GetComponent<Boss1>();
  // The list is emptied before any frame runs, so the boss's first frame already finds it without
  // tumours.
  boss->tumors.clear();
  boss->maxGames = 1;
  Frames(2);
  EXPECT_TRUE(boss->isKilled);
  EXPECT_TRUE(copy->GetComponent<Enemy>()->isKilled);
}

TEST_F(Bosses, ASplitterOfThreeHitPointsTakesSevenHitsAndLeavesThreeCopies) {
  Load();
  Boss3* first = Release<Boss3>(2, 3);
  ASSERT_TRUE(first);
  MobSpawner* spawner = gc->mobSpawner;
  ASSERT_EQ(spawner->mobsLeft, 1);
  std::set<Boss3*> family{first};
  // Each hit carries a new stroke number, so no hit can pass for a repeat of an earlier stroke.
  int hits = 0, stroke = 500;
  while (hits < 20) {
    // Asked anew on each turn, since a hit may have removed a boss or added a copy.
    auto live = Live<Boss3>();
    if (live.empty()) break;
    for (Boss3* b : live) family.insert(b);
    Enemy* target = live[0]->GetComponent<Enemy>();
    target->KillMe(target->transform()->position(), ++stroke);
    ++hits;
    if (hits == 1) {
      EXPECT_EQ(spawner->mobsLeft, 2) << "the copy is counted at once";
      EXPECT_EQ(target->HP, 2);
    }
    Frames(2);
  }
  // The sum works out if a copy starts with the hit points left after the hit: 1 point takes 1
  // hit, 2 points take 1 + 1 + 1 = 3, and 3 points take 1 + 3 + 3 = 7.
  EXPECT_EQ(hits, 7);
  EXPECT_EQ(family.size(), 4u) << "three copies besides the first";
  EXPECT_EQ(spawner->mobsLeft, 0) << "1 + 3 copies, 4 deaths";
}

TEST_F(Bosses, TheTeleporterJumpsOnItsWallWhenHitAndItsKillingHitTakesItsFlash) {
  Load();
  Boss2* boss = Release<Boss2>(1, 2);
  ASSERT_TRUE(boss);
  // The wall is checked in the local space of the spawn point's parent, so the bounds hold
  // wherever that side stands in the world: x from -2 to 2, y from 1 to 13 and z at -3.8, with a
  // little slack.
  Transform* frame = gc->mobSpawner->whereToSpawn[0]->transform()->parent();
  auto onWall = [&](const Vec3& world) {
    const Vec3 local = frame->InverseTransformPoint(world);
    return local.x >= -2.01f && local.x <= 2.01f && local.y >= 0.99f && local.y <= 13.01f &&
           std::abs(local.z + 3.8f) < 0.01f;
  };
  EXPECT_TRUE(onWall(boss->transform()->position())) << "it shows up on its wall";
  GameObject* flash = boss->myParticle;
  ASSERT_TRUE(flash);
  // The flash hangs under the mob container, not under the boss, so it would not vanish with the
  // boss by itself.
  EXPECT_EQ(flash->transform()->parent(), gc->botContainer.Get());

  Enemy* enemy = boss->GetComponent<Enemy>();
  const Vec3 start = boss->transform()->position();
  enemy->KillMe(enemy->transform()->position(), 77);
  EXPECT_NE(boss->transform()->position(), start) << "a hit that leaves hit points sends it elsewhere";
  EXPECT_TRUE(onWall(boss->transform()->position()));
  EXPECT_NEAR(glm::length(flash->transform()->position() - (boss->transform()->position() + boss->transform()->up())),
              0.0f, 1e-3f)
      << "the flash marks where it landed";
  Frames(2);

  const Vec3 before = boss->transform()->position();
  // The first hit left 1 of the 2 hit points, so this one kills, and the boss must die where it
  // stands.
  enemy->KillMe(before, 78);
  EXPECT_EQ(boss->transform()->position(), before) << "the killing hit does not teleport";
  // The destruction is checked after a frame; the reference then reads as false.
  Frames(1);
  EXPECT_FALSE(boss->myParticle) << "the flash is destroyed";
}

TEST_F(Bosses, ATeleportersBlowCostsTheTowerAndSendsItElsewhere) {
  Load();
  Boss2* boss = Release<Boss2>(1, 5);
  ASSERT_TRUE(boss);
  auto* events = boss->GetComponentInChildren<AnimationEvents>();
  ASSERT_TRUE(events);
  const int hp = gc->myTower->HP;
  // The boss's chosen spot is compared, not its transform, so the check does not depend on how
  // soon the body gets there.
  const Vec3 spot = boss->finalPos;
  // Called directly in place of the animation, on the component that sits on the boss or one of
  // its children.
  events->Boss3Hit();
  EXPECT_EQ(gc->myTower->HP, hp - 1);
  EXPECT_NE(boss->finalPos, spot);
}

TEST_F(Bosses, BlowsDealTheDamageOfTheirLevelBand) {
  Load();
  StartWave({BossEntry(1, 5)});
  Seconds(0.3);
  auto live = Live<Boss2>();
  ASSERT_EQ(live.size(), 1u);
  auto* events = live[0]->GetComponentInChildren<AnimationEvents>();
  Enemy* me = live[0]->GetComponent<Enemy>();
  enum Kind { B1, B2, B3 };
  struct Case {
    int level;
    int bossHp;
    Kind kind;
    std::set<int> expected;
  };
  // The rows sit on both sides of the band edges, 30 to 31 and 50 to 51. The last one lowers the
  // boss to 2 hit points: it deals 1 at level 60, where a boss with 10 deals 2 or 3 at level 51.
  const Case cases[] = {
      {30, 10, B1, {1}},    {30, 10, B2, {1}},    {30, 10, B3, {1}},    {31, 10, B1, {2, 3}},
      {31, 10, B2, {1, 2}}, {31, 10, B3, {1, 2}}, {50, 10, B1, {2, 3}}, {51, 10, B1, {4, 5}},
      {51, 10, B2, {4}},    {51, 10, B3, {2, 3}}, {60, 2, B3, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " boss " << c.kind + 1 << " hp " << c.bossHp);
    gc->currentLevel = c.level;
    me->HP = c.bossHp;
    std::set<int> seen;
    // The damage may be random, so the set of values is collected over many draws: with two
    // equally likely values, 60 draws practically never miss one. A value outside the expected set
    // fails as well.
    for (int i = 0; i < 60; ++i)
      seen.insert(c.kind == B1   ? events->GetDmgForBoss1()
                  : c.kind == B2 ? events->GetDmgForBoss2()
                                 : events->GetDmgForBoss3());
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(Bosses, TracingTheLastOfThreePointsWinsTheMiniGameOnce) {
  Load();
  StartWave({BossEntry(2, 3, 100)});
  // With three games a single win leaves 2, so a win reported twice would show as 1.
  gc->mobSpawner->bossTemplates[0]->GetComponent<Boss1>()->maxGames = 3;
  Instantiate(gc->mobSpawner->bossTemplates[0].Get(), gc->botContainer.Get());
  Frames(1);
  auto* boss = dynamic_cast<Boss1*>(gc->osuBoss.Get());
  ASSERT_TRUE(boss);
  ASSERT_TRUE(gc->osu);
  gc->osu->SetActive(true);
  auto* osu = gc->osu->GetComponent<Osu>();
  ASSERT_EQ(osu->osuPoints.size(), 3u);
  GameObject* cursor = CreateGameObject("Cursor");
  for (std::size_t i = 0; i < 3; ++i) {
    // The cursor is put slightly off the centre of each point, so a near touch has to count. The
    // points are taken in list order.
    cursor->transform()->SetPosition(osu->osuPoints[i].point->position() + Vec3(0.02f, 0.02f, 0));
    osu->ProcessOsu(cursor->transform());
    EXPECT_EQ(osu->totalOK, static_cast<int>(i) + 1);
    EXPECT_FALSE(osu->osuPoints[i].point->gameObject()->activeSelf());
  }
  EXPECT_EQ(boss->gamesLeft, 2) << "the win reached the tumour boss once";
  EXPECT_FALSE(gc->osu->activeSelf()) << "winning hides the mini-game";
  // The cursor still lies on the last point, so only the hidden state of the mini-game can keep it
  // from counting again.
  osu->ProcessOsu(cursor->transform());
  EXPECT_EQ(boss->gamesLeft, 2) << "an inactive mini-game does nothing";
}

}  // namespace
}  // namespace fw::game::test
