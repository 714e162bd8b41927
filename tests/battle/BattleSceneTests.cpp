// The battle scene of the data folder: it loads, its data passes the battle's checks, and its parts
// are wired as the battle needs them.
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "game/battle/GameController.h"
#include "game/battle/MobSpawner.h"
#include "game/battle/Tower.h"
#include "game/battle/WayPoint.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

class BattleScene : public fw::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::Install(engine(), {});
  }
};

TEST_F(BattleScene, LoadsAndPassesTheBattlesDataChecks) {
  LogCapture log;
  LoadResult r = engine().scenes().LoadSceneNow("Battle");
  ASSERT_TRUE(r.ok) << r.error;
  Frames(1);
  GameController* gc = GameController::Instance;
  ASSERT_TRUE(gc);
  EXPECT_EQ(gc->contentError, "");
  for (const auto& line : log.Lines())
    EXPECT_NE(line.level, LogLevel::Error) << line.text;
  ASSERT_TRUE(gc->myTower);
  EXPECT_EQ(gc->myTower->towerModels.size(), 7u);
  EXPECT_EQ(gc->myTower->flags.size(), 4u);
  EXPECT_TRUE(gc->myCamera);
  EXPECT_TRUE(gc->cameraTR) << "the rotation tween is taken from the camera container on creation";
  EXPECT_EQ(gc->firstLevels.size(), 10u);
  EXPECT_GE(gc->configs.size(), 6u);
  EXPECT_GE(gc->bossConfigs.size(), 3u);
  EXPECT_EQ(gc->mobSpawner->bossTemplates.size(), 4u);
}

}  // namespace
}  // namespace fw::game
