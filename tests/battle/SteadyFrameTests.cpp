// A running battle in steady state makes no heap allocation: the shipped battle scene, a level under
// way with a crowd walking loops through the ground trigger and up the wall, and a finger stroking
// across the crowd, counted over whole frames by the counting operator new.
#include <set>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/GroundTrigger.h"
#include "game/economy/TimeCounter.h"
#include "tests/support/BattleCrowd.h"
#include "tests/support/CountingNew.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

class SteadyBattle : public fw::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::Install(engine(), {});
    Prefs::SetInt("IsTutorial", 0);
    Prefs::SetInt("FirstMob", 0);
    LoadResult r = engine().scenes().LoadSceneNow("Battle");
    ASSERT_TRUE(r.ok) << r.error;
    Frames(1);
  }
  // Strokes back and forth over the crowd: along the wall's foot, where mobs start to climb, and
  // across the ground in front of it. Queued whole, so that playing them takes nothing new.
  void QueueStrokes(int count) {
    const Camera* cam = GameController::Instance->myCamera;
    const auto screen = [cam](Vec3 world) { return Vec2(cam->WorldToScreenPoint(world)); };
    const Vec2 paths[][2] = {{screen({-6, 1, -4.5f}), screen({6, 1, -4.5f})},
                             {screen({8, 0.8f, -12}), screen({-8, 0.8f, -12})},
                             {screen({-3, 6, -4.5f}), screen({3, 1, -8})}};
    for (int i = 0; i < count; ++i) {
      const auto& p = paths[i % 3];
      Input::Script().Drag(p[0], p[1], 24).Wait(6);
    }
  }
};

TEST_F(SteadyBattle, FramesWithMobsStrokesAndTriggersAllocateNothing) {
  if (!fw::test::CountingHeapAllocations()) GTEST_SKIP() << "the address sanitizer owns operator new here";
  ASSERT_TRUE(fw::test::StartCrowdLevel({.mobs = 120}));
  GameController* gc = GameController::Instance;
  GameObject* groundObject = GameObject::Find("GroundTrigger");
  ASSERT_TRUE(groundObject);
  auto* ground = groundObject->GetComponent<GroundTrigger>();
  ASSERT_TRUE(ground);

  // Warm-up: every stroke path once and every lane walked round, so lists have reached their size;
  // and the ad SDK's start-up loads. Two periodic jobs are not the battle's frame and allocate: the
  // ad SDK reloads its banner every 30 s of real time, and the time achievements save their
  // progress (preferences, labels, indicators) every saveTime seconds. The counted stretch starts
  // just after such a save and is shorter than the next.
  QueueStrokes(3);
  Seconds(35);
  ASSERT_TRUE(Input::Script().done());
  const TimeCounter* timeCounter = TimeCounter::Instance.Get();
  if (timeCounter) {
    for (float last = timeCounter->curTimer; timeCounter->curTimer >= last;) {
      last = timeCounter->curTimer;
      Frames(1);
    }
  }

  QueueStrokes(15);
  long long allocations = 0;
  std::set<const Enemy*> struck, shrunk;
  int frames = 0;
  for (; !Input::Script().done(); ++frames) {
    const long long before = fw::test::HeapAllocations();
    Frames(1);
    allocations += fw::test::HeapAllocations() - before;
    if (EnemyRef* hit = gc->currentEnemy.Get(); hit && hit->me) struck.insert(hit->me.Get());
    if (EnemyRef* entered = ground->currentEnemy.Get(); entered && entered->me) shrunk.insert(entered->me.Get());
  }
  EXPECT_EQ(allocations, 0) << "over " << frames << " frames";
  if (timeCounter) {
    EXPECT_LT(frames * engine().config().frameStep, timeCounter->saveTime);
  }
  // The frames did what they claim: a level on, strokes hitting many mobs, mobs entering the trigger.
  EXPECT_TRUE(gc->isGameOn);
  EXPECT_GT(frames, 400);
  EXPECT_GT(struck.size(), 10u);
  EXPECT_GT(shrunk.size(), 10u);
  EXPECT_EQ(gc->botContainer->childCount(), 120u);
}

}  // namespace
}  // namespace fw::game
