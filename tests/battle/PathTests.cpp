// Waypoint graphs and the mob launcher: random branching, speed multipliers, the mobs-heading-here
// bookkeeping, and the launcher's hand-over to an ordinary path.
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Instantiate.h"
#include "engine/anim/TweenScale.h"
#include "engine/physics/BoxCollider.h"
#include "game/battle/GroundTrigger.h"
#include "game/battle/MobLauncher.h"
#include "tests/battle/BattleFixture.h"

namespace fw::game::test {
namespace {

// Builds small waypoint graphs by hand, sets mobs walking on them and compares where they are
// after a stretch of simulated time with values worked out from distance and speed. Node makes the
// graph and Walker puts a mob on it, already heading for its first node; play is switched on
// directly, so no wave has to run. The last test leaves both to a launcher, which carries its mobs
// along its own nodes before an ordinary path takes over.
class Paths : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // Set before BuildAndStart, because the spawner reads this preference when it is created and
    // would miss a later write.
    Prefs::SetInt("FirstMob", 0);
    BuildAndStart();
    gc->isGameOn = true;  // mobs move only while play runs; no level is needed here
    mobTemplate = MobTemplate("mobs/path_test", 0);
  }
  // Successors are handed in as finished nodes, so a path has to be built from its last node back
  // to its first.
  WayPoint* Node(const std::string& name, Vec3 at, std::vector<WayPoint*> next = {}) {
    GameObject* go = CreateGameObject(name);
    go->transform()->localPosition = at;
    auto* wp = go->AddComponent<WayPoint>();
    for (WayPoint* n : next) wp->nextWaypoints.emplace_back(n);
    return wp;
  }
  Enemy* Walker(Vec3 at, WayPoint* first, float speed) {
    GameObject* go = Instantiate(mobTemplate, gc->botContainer.Get());
    go->transform()->SetPosition(at);
    auto* e = go->GetComponent<Enemy>();
    e->speed = speed;
    e->nextWaypoint = first;
    // The mob's target and the node's list of mobs are two records of one fact; both are set here
    // so that Bots() agrees with where the mob is heading.
    first->AddBot(go);
    return e;
  }
  GameObject* mobTemplate = nullptr;
};

TEST_F(Paths, ANodeWithTwoSuccessorsSendsAboutHalfTheMobsEachWay) {
  WayPoint* a = Node("A", Vec3(-5, 0, 10));
  WayPoint* b = Node("B", Vec3(5, 0, 10));
  WayPoint* fork = Node("Fork", Vec3(0, 0, 1), {a, b});
  for (int i = 0; i < 200; ++i) Walker(Vec3(0, 0, 0), fork, 10);
  // 0.3 s at speed 10 is 3 units: enough to pass the fork 1 unit away, too little to reach A or B
  // about 10.3 units beyond it. Each mob is therefore counted at exactly one of the two.
  Seconds(0.3);
  EXPECT_EQ(fork->Bots(), 0);
  EXPECT_EQ(a->Bots() + b->Bots(), 200);
  // For 200 even picks the standard deviation is about 7, so a margin of 25 rarely fails by
  // chance.
  EXPECT_NEAR(a->Bots(), 100, 25);
}

TEST_F(Paths, ASpeedMultiplierScalesGroundAndFlyingMobsHeadingToTheNode) {
  WayPoint* slow = Node("Slow", Vec3(-100, 0, 100));
  WayPoint* fast = Node("Fast", Vec3(100, 0, 100));
  fast->speedMultiplier = 2;
  Enemy* walker = Walker(Vec3(-100, 0, 0), slow, 3);
  Enemy* runner = Walker(Vec3(100, 0, 0), fast, 3);
  Enemy* flyer = Walker(Vec3(100, 0, 50), fast, 3);
  flyer->ChangeAnimState(Enemy::AnimState::Fly);
  flyer->speedAir = 4;
  Seconds(1);
  EXPECT_NEAR(walker->transform()->position().z, 3, 0.1);
  EXPECT_NEAR(runner->transform()->position().z, 6, 0.1);
  // The flyer moves by speedAir, not speed: 50 + 4 * 2 = 58, where speed would give 56.
  EXPECT_NEAR(flyer->transform()->position().z, 58, 0.1);
}

TEST_F(Paths, ANodeIsBusyWithMoreThanOneMobHeadingToIt) {
  WayPoint* far = Node("Far", Vec3(0, 0, 1000));
  EXPECT_FALSE(far->CheckIsBusy());
  Enemy* one = Walker(Vec3(0), far, 1);
  EXPECT_EQ(far->Bots(), 1);
  EXPECT_FALSE(far->CheckIsBusy());
  Walker(Vec3(1, 0, 0), far, 1);
  EXPECT_TRUE(far->CheckIsBusy());
  one->KillMe(Vec3(0), 1);
  EXPECT_EQ(far->Bots(), 1) << "a dead mob no longer heads anywhere";
}

TEST_F(Paths, MobsWalkFromNodeToNodeTakingEachNodesStateAndHeading) {
  WayPoint* end = Node("End", Vec3(0, 10, 10));
  WayPoint* wall = Node("Wall", Vec3(0, 0, 10), {end});
  wall->animState = Enemy::AnimState::Climb;
  wall->isImmortal = true;
  // A heading unlike that of the end node, so the pivot check below can tell which of the two
  // nodes the mob follows after passing this one.
  wall->transform()->SetLocalEulerAngles(Vec3(0, 90, 0));
  Enemy* e = Walker(Vec3(0), wall, 10);
  e->isImmortal = true;
  // The wall is 10 units away, reached after 1 s; the remaining 0.05 s lets the mob take over the
  // node's settings and start towards the end node.
  Seconds(1.05);
  EXPECT_EQ(e->nextWaypoint.Get(), end);
  EXPECT_EQ(e->animState, Enemy::AnimState::Climb);
  EXPECT_FALSE(e->isImmortal) << "the node lifts immortality";
  // The pivot faces the node's heading while the root climbs straight up.
  EXPECT_NEAR(e->pivot->transform()->eulerAngles().y, 0, 0.5) << "end has heading 0";
  Frames(1);
  EXPECT_GT(e->transform()->position().y, 0.1f);
}

TEST_F(Paths, MobsEnteringTheGroundTriggerShrink) {
  GameObject* zone = CreateGameObject("GroundTrigger");
  zone->transform()->localPosition = Vec3(0, 1, 10);
  zone->AddComponent<GroundTrigger>();
  auto* box = zone->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = Vec3(4, 2, 4);
  WayPoint* far = Node("Far", Vec3(0, 0, 40));
  Enemy* e = Walker(Vec3(0), far, 10);
  // The template's pivot shrinks from full size to 0.8 over 0.2 s when the tween plays.
  auto* shrink = e->pivot->AddComponent<TweenScale>();
  shrink->from = Vec3(1);
  shrink->to = Vec3(0.8f);
  shrink->duration = 0.2f;
  // Kept off so that the tween does not play from the start; entering the zone has to set it
  // going.
  shrink->SetEnabled(false);
  e->tweenScale = shrink;
  Seconds(0.5);
  EXPECT_FLOAT_EQ(e->pivot->transform()->localScale.x, 1) << "not yet in the zone";
  // The zone spans z 8 to 12. The mob was at z 5 after 0.5 s and is near z 11 now, so it is
  // inside, and the next 0.3 s outlast the 0.2 s tween.
  Seconds(0.6);
  EXPECT_EQ(zone->GetComponent<GroundTrigger>()->currentEnemy->me.Get(), e);
  Seconds(0.3);
  EXPECT_NEAR(e->pivot->transform()->localScale.x, 0.8f, 1e-4);
}

TEST_F(Paths, TheLauncherHandsEachMobOverToItsOwnPathIndependently) {
  GameObject* launcherObject = CreateGameObject("Launcher");
  // Inactive until its template and start node are set, so the launcher does not begin without
  // them.
  launcherObject->SetActive(false);
  auto* launcher = launcherObject->AddComponent<MobLauncher>();
  auto lwp = [](const std::string& name, Vec3 at) {
    GameObject* go = CreateGameObject(name);
    go->transform()->localPosition = at;
    return go->AddComponent<LauncherWP>();
  };
  LauncherWP* first = lwp("L1", Vec3(0, 5, 5));
  LauncherWP* last = lwp("L2", Vec3(0, 5, 10));
  first->nextWaypoints.emplace_back(last);
  WayPoint* roadEnd = Node("RoadEnd", Vec3(0, 5, 1000));
  WayPoint* road = Node("Road", Vec3(0, 5, 20), {roadEnd});
  last->whereToStop = road;
  launcher->mobTemplate = mobTemplate;
  launcher->startWP = first;
  launcherObject->SetActive(true);

  Seconds(2.02);
  ASSERT_EQ(launcher->mobs.size(), 1u);
  // 7.07 + 5 units at 10 per second: handed over 1.21 s after its launch.
  Seconds(1.1);
  // About 1.1 s after launch the mob has covered 11 of its 12.07 units, so the launcher still
  // holds it.
  ASSERT_EQ(launcher->mobs.size(), 1u);
  Seconds(0.2);
  ASSERT_EQ(launcher->mobs.size(), 0u);
  ASSERT_EQ(gc->botContainer->childCount(), 1);
  Enemy* firstMob = gc->botContainer->GetChild(0)->gameObject()->GetComponent<Enemy>();
  EXPECT_EQ(firstMob->nextWaypoint.Get(), road);
  firstMob->speed = 2;
  const float z = firstMob->transform()->position().z;
  Seconds(0.5);
  EXPECT_NEAR(firstMob->transform()->position().z, z + 1, 0.1) << "it now walks the road at its own speed";
  Seconds(0.3);
  // About 4.1 s have passed since activation, twice the wait for the first launch, so a second mob
  // is out.
  ASSERT_EQ(launcher->mobs.size(), 1u) << "the second mob is steered on its own";
  EXPECT_NE(launcher->enemies[0].Get(), firstMob);
  launcher->ResetMe();
  EXPECT_TRUE(launcher->mobs.empty());
  EXPECT_EQ(gc->botContainer->childCount(), 2) << "the mobs stay in the scene";
}

}  // namespace
}  // namespace fw::game::test
