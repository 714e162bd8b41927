// The wall cannons, their bombs, the stand-alone mob spawner and the cannon target, on the shipped
// battle scene.
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/HitEffect.h"
#include "game/battle/Tower.h"
#include "game/battle/WayPoint.h"
#include "game/hazards/Bomb.h"
#include "game/hazards/BombSpawner.h"
#include "game/hazards/BotSpawner.h"
#include "game/hazards/Cannon.h"
#include "game/hazards/Takeable.h"
#include "tests/hazards/HazardScene.h"

namespace fw::game::test {
namespace {

// Runs the hazards in the loaded battle scene and checks what they fire, hit and cost. Tests reach
// a wall cannon through its side's config, then either call it directly or let frames pass and
// watch its timer. Random draws are scripted just before the call that uses them, which fixes shot
// angles and mob choice. Bombs are counted among the scene's root objects, leaving out those
// already being destroyed. A test that needs shots or tower damage starts a level first, since an
// idle spawner does not fire.
class Bombs : public HazardScene {
 protected:
  BombSpawner* SpawnerOf(int side) {
    return gc->sideConfigs[static_cast<std::size_t>(side)].bombSpawner->GetComponent<BombSpawner>();
  }
  std::vector<Bomb*> LiveBombs() {
    std::vector<Bomb*> out;
    for (GameObject* root : engine().scenes().active().GetRootObjects())
      if (auto* b = root->GetComponent<Bomb>(); b && !root->IsDestroying()) out.push_back(b);
    return out;
  }
  void StartLevel() {
    Config::MobInfo m;
    m.spawnDelay = 100;  // nothing comes in time: the level just runs
    StartWave({m});
  }
};

TEST_F(Bombs, TheLaunchDriftsAlongTheWorldAxisOfTheSpawnersSide) {
  Load();
  struct Case {
    int side;
    float angle;
    int xSign, zSign;
  };
  const Case cases[] = {{0, 80, 1, 0}, {1, 80, 0, 1}, {2, 80, -1, 0}, {3, 80, 0, -1}, {0, 99, -1, 0}, {1, 99, 0, -1}};
  // Values within 1e-6 count as 0, so a rounding remainder on the axis the side does not use is
  // not taken for drift.
  auto sign = [](float v) { return std::abs(v) < 1e-6f ? 0 : v > 0 ? 1 : -1; };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " angle " << c.angle);
    // One spawner serves all cases, as side and angle are set by hand. Sides 0 and 2 drift along
    // x, 1 and 3 along z; past 90 degrees the drift reverses, so 80 on side 0 gives +x and 99
    // gives -x.
    BombSpawner* s = SpawnerOf(0);
    s->side = c.side;
    s->angle = c.angle;
    EXPECT_EQ(sign(s->GetXBySide()), c.xSign);
    EXPECT_EQ(sign(s->GetZBySide()), c.zSign);
  }
}

TEST_F(Bombs, ASide2SpawnerFiresUpAndTowardsNegativeX) {
  Load();
  StartLevel();
  BombSpawner* s = SpawnerOf(2);
  s->gameObject()->SetActive(true);
  Frames(1);
  // Makes the shot angle 80. It is set after the frame above so that nothing drawn there can use
  // it up.
  Random::Script({80});
  s->SpawnBomb();
  ASSERT_TRUE(s->currentBomb);
  Rigidbody* body = s->currentBomb->GetComponent<Rigidbody>();
  Frames(3);
  const Vec3 v = body->velocity();
  EXPECT_GT(v.y, 5.0f);
  EXPECT_LT(v.x, -0.5f);
  EXPECT_NEAR(v.z, 0.0f, 1e-3f);
  // Adding 360 before fmod brings -80 and 280 to the same value, so either way of stating the tilt
  // passes.
  EXPECT_NEAR(std::fmod(s->gun->localEulerAngles().x + 360.0f, 360.0f), 280.0f, 0.01f)
      << "the barrel tilts to the shot";
  Seconds(3.1);
  EXPECT_FALSE(s->currentBomb) << "a bomb lives 3 seconds";
}

TEST_F(Bombs, TheSpawnerSlidesBackFromTheWallsEnd) {
  Load();
  BombSpawner* s = SpawnerOf(0);
  s->gameObject()->SetActive(true);
  s->transform()->localPosition.x = 2.6f;
  // Both the direction flag and the position are checked: the spawner must turn round and also
  // have moved back.
  Frames(2);
  EXPECT_EQ(s->right, -1);
  EXPECT_LT(s->transform()->localPosition.x, 2.6f);
  s->transform()->localPosition.x = -2.6f;
  Frames(2);
  EXPECT_EQ(s->right, 1);
  EXPECT_GT(s->transform()->localPosition.x, -2.6f);
}

TEST_F(Bombs, AHiddenSpawnerKeepsItsTimerAndAnIdleOneFiresNothing) {
  Load();
  StartLevel();
  BombSpawner* s = SpawnerOf(1);
  s->gameObject()->SetActive(true);
  s->timer = 1.5f;
  Frames(1);
  s->gameObject()->SetActive(false);
  // Longer than the 1.5 seconds left, so a timer that ran while hidden would be overdue by now.
  Seconds(4);
  EXPECT_NEAR(s->timer, 1.5f, 0.05f);
  s->gameObject()->SetActive(true);
  // About 1.48 seconds remain: 1.3 is just too short for a shot, and 0.4 more takes it past.
  Seconds(1.3);
  EXPECT_TRUE(LiveBombs().empty());
  Seconds(0.4);
  EXPECT_EQ(LiveBombs().size(), 1u) << "the first shot comes after the time that was left";

  gc->isGameOn = false;
  s->timer = 0.1f;
  Seconds(0.2);
  // The one bomb is the earlier shot, still well within its 3 seconds, so an unchanged count means
  // nothing new was fired.
  EXPECT_EQ(LiveBombs().size(), 1u) << "no shot while no level runs";
  // The timer runs out after 0.1 seconds, restarts at 5 and loses about another 0.1, which the
  // tolerance covers.
  EXPECT_NEAR(s->timer, 5.0f, 0.2f) << "the timer is reset all the same";
}

TEST_F(Bombs, ADragOverABombCostsTheTowerOneHitPointHoweverLongItStays) {
  Load();
  StartLevel();
  const int hp = gc->myTower->HP;
  // Held as a Ref because it turns false once the object is destroyed, which is checked below.
  Ref<GameObject> bomb = Instantiate(SpawnerOf(0)->bombTemplate.Get(), Vec3(0, 7, -12), Quat(1, 0, 0, 0));
  // Without this the bomb would fall away from the finger, whose screen point is worked out only
  // once.
  bomb->GetComponent<Rigidbody>()->useGravity = false;
  Frames(1);
  Hold(ScreenOf(bomb->transform()->position()), 6);
  EXPECT_EQ(gc->myTower->HP, hp - 1);
  Frames(2);
  EXPECT_FALSE(bomb);
  EXPECT_TRUE(LiveBombs().empty()) << "a taken bomb is gone right after";
}

TEST_F(Bombs, BoomCostsAHitPointOnce) {
  Load();
  StartLevel();
  const int hp = gc->myTower->HP;
  GameObject* bomb = Instantiate(SpawnerOf(0)->bombTemplate.Get(), Vec3(0, 7, -12), Quat(1, 0, 0, 0));
  auto* b = bomb->GetComponent<Bomb>();
  b->Boom();
  // No frame passes between the calls, so the bomb has to remember by itself that it already went
  // off.
  b->Boom();
  EXPECT_EQ(gc->myTower->HP, hp - 1);
}

TEST_F(Bombs, ACannonShowsOneHitEffectPerStroke) {
  Load();
  GameObject* target = CreateGameObject("Target");
  auto* cannon = target->AddComponent<Cannon>();
  cannon->hitEffect = engine().scenes().GetTemplate("hazards/coin_sparkle");
  Frames(1);
  cannon->HitMe(Vec3(0, 1, 0), Vec3(0, 0, -1), 4);
  // The last argument is the stroke number: a repeated 4 adds nothing, while 5 adds a second
  // effect as a child of the target.
  cannon->HitMe(Vec3(0, 1, 0), Vec3(0, 0, -1), 4);
  EXPECT_EQ(target->transform()->childCount(), 1);
  cannon->HitMe(Vec3(0, 1, 0), Vec3(0, 0, -1), 5);
  EXPECT_EQ(target->transform()->childCount(), 2);
}

TEST_F(Bombs, AStrokeOverAWallCannonStrikesSparksOncePerStrokeAndEachShotKicksItsBarrel) {
  Load();
  StartLevel();
  BombSpawner* s = SpawnerOf(0);
  GameObject* spawner = s->gameObject();
  spawner->SetActive(true);
  s->timer = 100;  // no shot of its own during the strokes
  Frames(1);
  auto sparks = [&] {
    int n = 0;
    // The spawner has other children, such as its gun, so only those with a HitEffect that are not
    // on their way out count.
    for (Transform* child : spawner->transform()->children())
      if (child->gameObject()->GetComponent<HitEffect>() && !child->gameObject()->IsDestroying()) ++n;
    return n;
  };
  // The stroke starts on the wall below the cannon (a new stroke) and stays on the cannon.
  const Vec3 wall = s->transform()->position() - Vec3(0, 2.5f, 0);
  const Vec3 body = s->transform()->position() + Vec3(0, 0.3f, 0);
  const int stroke = gc->touchesCount;
  // Seven points: the first is moved to the wall and the other six stay on the cannon, giving it
  // several chances to strike twice.
  std::vector<Vec2> path(7, ScreenOf(body));
  path[0] = ScreenOf(wall);
  Drag(path);
  EXPECT_EQ(sparks(), 1) << "a finger held on the cannon strikes it once";
  EXPECT_EQ(gc->touchesCount, stroke + 1) << "only the wall started a stroke: the cannon takes it as a mob does";
  for (Transform* child : spawner->transform()->children()) {
    if (!child->gameObject()->GetComponent<HitEffect>()) continue;
    EXPECT_LT(glm::length(child->position() - body), 1.2f) << "the sparks show where the slash met it";
  }

  // Off the cannon onto the wall below (a new stroke) and back: a second strike.
  Drag({ScreenOf(wall), ScreenOf(s->transform()->position() + Vec3(0, 0.3f, 0))});
  EXPECT_EQ(gc->touchesCount, stroke + 2);
  // The first stroke's sparks still show, so the second strike brings the count to 2.
  EXPECT_EQ(sparks(), 2);

  // A shot: the barrel kicks back along the gun and returns once the clip is over.
  Transform* tube = s->cannon ? s->cannon->transform()->Find("Tube") : nullptr;
  ASSERT_TRUE(tube) << "the spawner's animator is on its gun, which holds the barrel";
  // A copy of the rest position, since the clip moves the tube.
  const Vec3 rest = tube->localPosition;
  Random::Script({85});
  s->SpawnBomb();
  Frames(4);
  EXPECT_TRUE(s->cannon->IsInState("Shoot"));
  EXPECT_LT(tube->localPosition.z, rest.z - 0.1f) << "kicked back";
  Seconds(0.6);
  EXPECT_TRUE(s->cannon->IsInState("Idle"));
  EXPECT_NEAR(glm::length(tube->localPosition - rest), 0.0f, 1e-5f) << "back at rest";
}

TEST_F(Bombs, TheStandAloneSpawnerTakesAStrongMobInAQuarterOfItsDraws) {
  Load();
  StartLevel();
  GameObject* holder = nullptr;
  for (GameObject* root : engine().scenes().active().GetRootObjects())
    if (root->GetComponent<BotSpawner>()) holder = root;
  ASSERT_TRUE(holder) << "the scene holds a stand-alone spawner";
  auto* spawner = holder->GetComponent<BotSpawner>();
  // Draws 0 to 24 give the strong mob, 25 of 100 values. The cases sit on both sides of that limit
  // and at both ends of the range.
  for (auto [draw, strong] : {std::pair{0, true}, std::pair{24, true}, std::pair{25, false}, std::pair{99, false}}) {
    SCOPED_TRACE(draw);
    Random::Script({static_cast<double>(draw), 0});
    spawner->SpawnBot();
    ASSERT_TRUE(spawner->currentBot);
    EXPECT_EQ(spawner->currentBot->name, strong ? "Knight" : "Goblin");
    auto* enemy = spawner->currentBot->GetComponent<Enemy>();
    // The mob must take its first waypoint and its side from the spawner that made it.
    EXPECT_EQ(enemy->nextWaypoint.Get(), spawner->whereToSpawn.Get());
    EXPECT_EQ(enemy->mySide, spawner->mySide);
  }
}

}  // namespace
}  // namespace fw::game::test
