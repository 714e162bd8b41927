/*
 * Drives the battle scene for the hazard tests. Load installs the platform, loads the scene and
 * fills gc, which the other helpers use and which therefore has to come first. Levels start
 * through the play button or the controller, and finger input is queued on the input system and
 * takes effect as frames run.
 */
#include "tests/hazards/HazardScene.h"

#include "engine/camera/Camera.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"

namespace fw::game::test {

void HazardScene::SetUp() { EngineTest::SetUp(); }

void HazardScene::Load(const PlatformOptions& options) {
  Platform::Install(engine(), options);
  // Set before the scene loads, so that it starts with these values in place.
  Prefs::SetInt("IsTutorial", 0);
  Prefs::SetInt("FirstMob", 0);
  LoadResult r = engine().scenes().LoadSceneNow("Battle");
  ASSERT_TRUE(r.ok) << r.error;
  // One frame runs before the controller is read and its content checked.
  Frames(1);
  gc = GameController::Instance;
  ASSERT_TRUE(gc);
  ASSERT_EQ(gc->contentError, "");
}

Config::MobInfo HazardScene::BossEntry(int templateIndex, int hp, float delay) {
  Config::MobInfo m;
  m.mobType = MobSpawner::MobType::Boss;
  m.templateIndex = templateIndex;
  m.HP = hp;
  m.spawnDelay = delay;
  m.speed = 3;
  m.roadDirection = MobSpawner::RoadDirection::Boss;
  return m;
}

void HazardScene::StartWave(const std::vector<Config::MobInfo>& wave) {
  auto c = std::make_shared<Config>();
  c->sides.resize(1);
  c->sides[0].mobInfos = wave;
  gc->isTest = true;
  // The wave has to be in place before StartFromScreen begins the level.
  gc->configForTest = Asset<Config>(std::move(c), "");
  StartFromScreen();
  Frames(1);
}

void HazardScene::StartFromScreen() {
  // From the start screen a finger taps its play button; after that a level starts from code.
  GameObject* play = engine().scenes().FindObject("UI Root/StartPanel/PlayButton");
  if (play && play->activeInHierarchy()) {
    ASSERT_TRUE(fw::test::TapObject(*play));
  } else {
    gc->StartNewGame();
  }
}

std::vector<Enemy*> HazardScene::Mobs() const {
  std::vector<Enemy*> out;
  // Only direct children of the container are looked at.
  for (Transform* child : gc->botContainer->children())
    if (auto* e = child->gameObject()->GetComponent<Enemy>(); e && !e->isKilled && !child->gameObject()->IsDestroying())
      out.push_back(e);
  return out;
}

Vec2 HazardScene::ScreenOf(const Vec3& world) const { return Vec2(gc->myCamera->WorldToScreenPoint(world)); }

void HazardScene::Drag(const std::vector<Vec2>& points, bool lift) {
  InputSystem& input = InputSystem::Get();
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0) input.PushTouchDown(0, points[i]);
    else input.PushTouchMove(0, points[i]);
    Frames(1);
  }
  // With lift set, points must hold at least one entry, as the last one is where the finger goes
  // up.
  if (!lift) return;
  input.PushTouchUp(0, points.back());
  Frames(1);
}

void HazardScene::Hold(Vec2 at, int frames) {
  InputSystem& input = InputSystem::Get();
  input.PushTouchDown(0, at);
  Frames(1);
  // Starts at 1 because the press already took a frame: 2 frames mean a press, one move and then
  // the lift, which runs a third.
  for (int i = 1; i < frames; ++i) {
    input.PushTouchMove(0, at);
    Frames(1);
  }
  input.PushTouchUp(0, at);
  Frames(1);
}

void HazardScene::Tap(GameObject* button) {
  ASSERT_TRUE(button);
  ASSERT_TRUE(fw::test::TapObject(*button));
}

}  // namespace fw::game::test
