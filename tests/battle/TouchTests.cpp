// The touch step: strokes over mobs through the camera, the stroke counter, mobs of other sides,
// touches on UI, loot chests between levels and tumour tracing; and the camera rig's turns.
#include "engine/anim/TweenRotation.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "game/battle/BattleHooks.h"
#include "tests/battle/BattleFixture.h"

namespace fw::game::test {
namespace {

// Plays a scripted finger over the battle and checks what the controller makes of each touch: a
// hit on a mob, a new stroke, a chest, a tumour or nothing. World points are projected through the
// battle camera to get finger positions, so the real picking is exercised. The fakes stand in for
// the chest, boss and tumour hooks and mostly just count calls. The last tests leave touch aside
// and check the camera rig's turns, shake and result poses.
struct FakeLootBox : Component, ILootBox {
  FW_COMPONENT(FakeLootBox)
  int calls = 0, restarts = 0;
  bool opened = true;
  void CallAds() override { ++calls; }
  void RestartEffects() override { ++restarts; }
  void SetOpened(bool o) override { opened = o; }
};

// KillTheBoss only counts and leaves killed alone, so a test sets killed itself when it wants the
// game to look finished.
struct FakeTumorBoss : Component, ITumorBoss {
  FW_COMPONENT(FakeTumorBoss)
  bool killed = false;
  int restores = 0, kills = 0;
  bool IsKilled() const override { return killed; }
  void RestoreTumors() override { ++restores; }
  void KillTheBoss() override { ++kills; }
};

// Once touched it stays so, since nothing in the fake boss clears it; shown therefore tells
// whether a tumour was reported more than once.
struct FakeTumor : Component, ITumor {
  FW_COMPONENT(FakeTumor)
  bool touched = false;
  int shown = 0;
  bool IsTouched() const override { return touched; }
  void SetTouched() override { touched = true; }
  void ShowTouched(ITumorBoss&) override { ++shown; }
};

class Touches : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    Prefs::SetInt("FirstMob", 0);
    BuildAndStart();
  }
  // A level whose first side holds one strong mob that barely moves.
  Enemy* StandingMob(int hp) {
    // Strong, because this type keeps its configured hit points up to 5; a plain Enemy would come
    // out with 1 and die at the first hit.
    Config::MobInfo m = Mob(0, MobSpawner::MobType::Strong, hp);
    m.speed = 0.0001f;
    m.roadDirection = MobSpawner::RoadDirection::Center;
    SetAllLevels(Wave({m}));
    gc->StartNewGame();
    Frames(3);
    auto mobs = Mobs();
    // Null when nothing was released, so a test that uses the mob must assert on it first.
    return mobs.empty() ? nullptr : mobs[0];
  }
  Vec2 ScreenOf(const Vec3& world) const { return Vec2(camera->WorldToScreenPoint(world)); }
  // Aims one unit above the mob's root, at its body and not at the ground by its feet.
  Vec2 OnMob(const Enemy* e) const { return ScreenOf(e->transform()->position() + Vec3(0, 1, 0)); }
  Vec2 OnWall() const { return ScreenOf(Vec3(0, 10, -3.8f)); }
  Vec2 Sky() const { return ScreenOf(Vec3(0, 60, 0)); }
  // One frame with the finger at `at` (down first if it is up).
  void Hold(Vec2 at) {
    // The script needs a touch-down once and moves after that. The down flag remembers which is
    // due, so fingers in these tests go through Hold and Lift, or through the script alone.
    if (!down) Input::Script().TouchDown(at);
    else Input::Script().MoveTo(at);
    down = true;
    Frames(1);
  }
  void Lift() {
    Input::Script().TouchUp();
    down = false;
    Frames(1);
  }
  bool down = false;
};

TEST_F(Touches, StrokesHitMobsAndEverythingElseStartsANewStroke) {
  Enemy* e = StandingMob(5);
  ASSERT_TRUE(e);
  const int start = gc->touchesCount;
  Hold(Sky());
  EXPECT_EQ(gc->touchesCount, start) << "a touch that hits nothing changes nothing";
  Hold(OnMob(e));
  EXPECT_EQ(e->HP, 4);
  EXPECT_EQ(gc->currentEnemy->me.Get(), e);
  Hold(OnMob(e));
  EXPECT_EQ(e->HP, 4) << "the same stroke within the re-hit time";
  Hold(OnWall());
  EXPECT_EQ(gc->touchesCount, start + 1);
  Hold(OnWall());
  EXPECT_EQ(gc->touchesCount, start + 2) << "a finger held on the wall advances the counter every frame";
  // The two wall frames moved the stroke counter on, so the mob sees a stroke it has not been hit
  // by and the re-hit time does not hold it back.
  Hold(OnMob(e));
  EXPECT_EQ(e->HP, 3) << "a new pass hits at once";
  // Held still: the next hit once 0.15 s have passed (nine frames of the mob's timer, give or take
  // the rounding of the frame times), not before.
  for (int i = 0; i < 8; ++i) Hold(OnMob(e));
  EXPECT_EQ(e->HP, 3);
  // This makes 11 held frames, about 0.18 s: past one re-hit time of 0.15 s but short of two, so
  // exactly one more hit lands.
  for (int i = 0; i < 3; ++i) Hold(OnMob(e));
  EXPECT_EQ(e->HP, 2);
  Lift();
  EXPECT_EQ(e->HP, 2);
}

TEST_F(Touches, AMobOfAnotherSideIsLeftAlone) {
  Enemy* e = StandingMob(3);
  ASSERT_TRUE(e);
  // The battle is still on side 0, so the mob stands under the finger but belongs elsewhere.
  e->mySide = 1;
  const int start = gc->touchesCount;
  Hold(OnMob(e));
  Hold(OnMob(e));
  EXPECT_EQ(e->HP, 3);
  // Such a mob is not treated like the wall either: it does not start a new stroke.
  EXPECT_EQ(gc->touchesCount, start);
}

TEST_F(Touches, TheStrokeCounterWrapsAfterTenThousand) {
  StandingMob(1);
  gc->touchesCount = 9999;
  Hold(OnWall());
  EXPECT_EQ(gc->touchesCount, 10000);
  Hold(OnWall());
  // 10000 is still a valid count and the step after it gives 0, so the counter runs from 0 to
  // 10000.
  EXPECT_EQ(gc->touchesCount, 0);
}

TEST_F(Touches, ATouchThatBeganOnTheUiIsNoStroke) {
  Enemy* e = StandingMob(3);
  ASSERT_TRUE(e);
  GameObject* ui = CreateGameObject("Ui");
  ui->AddComponent<UiRoot>();
  GameObject* panel = CreateGameObject("Blocker", ui);
  auto* w = panel->AddComponent<Widget>();
  // Large enough to cover the screen, so the finger comes down on the panel wherever the mob is
  // drawn.
  w->width = 4000;
  w->height = 4000;
  w->blocksTouches = true;
  Frames(1);
  Hold(OnMob(e));
  Hold(OnMob(e));
  EXPECT_EQ(e->HP, 3);
  // The finger has to come up first: a touch stays bound to where it began, so only a new one can
  // count as a stroke.
  Lift();
  Destroy(ui);
  Frames(1);
  Hold(OnMob(e));
  // These two checks tell a touch that never reached the game from one that arrived but did not
  // hit.
  EXPECT_FALSE(Input::IsPointerOverUI(-1));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(e->HP, 2) << "strokes " << gc->touchesCount << " mob stroke " << e->touchNum << " timer " << e->touchTimer;
}

TEST_F(Touches, BetweenLevelsATouchOnTheChestCallsItEveryFrameItIsHeld) {
  GameObject* chest = CreateGameObject("LootChest");
  chest->transform()->localPosition = Vec3(0, 15, -3);
  chest->AddComponent<BoxCollider>()->size = Vec3(2, 2, 2);
  auto* box = chest->AddComponent<FakeLootBox>();
  Frames(1);
  ASSERT_FALSE(gc->isGameOn);
  // The frame of the touch-down and four frames of waiting make five held frames, hence five
  // calls; seven frames play the script to its end.
  Input::Script().TouchDown(ScreenOf(Vec3(0, 15, -3))).Wait(4).TouchUp();
  Frames(7);
  EXPECT_EQ(box->calls, 5);
  EXPECT_EQ(gc->lb.Get(), box);
  // While a level runs the chest is just something else to stroke over.
  StandingMob(1);
  const int before = gc->touchesCount;
  Input::Script().TouchDown(ScreenOf(Vec3(0, 15, -3))).TouchUp();
  Frames(2);
  EXPECT_EQ(box->calls, 5);
  EXPECT_EQ(gc->touchesCount, before + 1);
}

TEST_F(Touches, TumoursMustBeTracedInOneStroke) {
  StandingMob(1);
  GameObject* bossObject = CreateGameObject("Boss");
  auto* boss = bossObject->AddComponent<FakeTumorBoss>();
  gc->StartBossMiniGame(boss);
  GameObject* tumorObject = CreateGameObject("Tumor");
  tumorObject->transform()->localPosition = Vec3(5, 4, -12);
  tumorObject->AddComponent<BoxCollider>()->size = Vec3(1.5f, 1.5f, 1.5f);
  auto* tumor = tumorObject->AddComponent<FakeTumor>();
  Frames(1);
  const int restores = boss->restores;
  // The boss is restored in frames without a finger, so the count is read after one such frame and
  // later checks compare with it.
  EXPECT_GT(restores, 0) << "with the finger up the tumours are kept restored";
  const int strokes = gc->touchesCount;
  Hold(ScreenOf(Vec3(5, 4, -12)));
  EXPECT_TRUE(tumor->touched);
  EXPECT_EQ(tumor->shown, 1);
  EXPECT_EQ(gc->touchesCount, strokes) << "a tumour is no stroke";
  // While the finger is down nothing is restored, which lets one stroke collect tumours; lifting
  // it for one frame adds exactly one restore.
  EXPECT_EQ(boss->restores, restores);
  Lift();
  EXPECT_EQ(boss->restores, restores + 1);
  boss->killed = true;
  Frames(2);
  EXPECT_EQ(boss->restores, restores + 1) << "a finished tumour game is left alone";
  gc->WinBossMiniGame();
  EXPECT_EQ(boss->kills, 1);
}

TEST_F(Touches, TheRigTurnsAQuarterPerSideAndFourRightTurnsFaceSideZeroAgain) {
  auto* tr = gc->cameraTR.Get();
  ASSERT_TRUE(tr);
  for (int turn = 1; turn <= 4; ++turn) {
    gc->CameraRight();
    EXPECT_EQ(gc->currentSide, turn % 4);
    // The side wraps to 0 at the fourth turn but the angle goes on to -360, so the rig keeps
    // turning the same way and does not swing back.
    EXPECT_FLOAT_EQ(gc->moveTo, -90.0f * static_cast<float>(turn));
    EXPECT_TRUE(tr->quaternionLerp);
    EXPECT_FLOAT_EQ(tr->duration, 0.5f);
    Seconds(0.6);
    const Quat expected = math::Euler(0, -90.0f * static_cast<float>(turn), 0);
    // Compares rotations, not angles, because -360 and 0 degrees are the same pose.
    EXPECT_LT(math::Angle(gc->cameraContainer->transform()->localRotation, expected), 0.5f) << "turn " << turn;
  }
  gc->CameraLeft();
  EXPECT_EQ(gc->currentSide, 3);
  // From -360 one turn left adds 90, and the side goes from 0 back to 3.
  EXPECT_FLOAT_EQ(gc->moveTo, -270);
  gc->CameraFreeRotation();
  EXPECT_FALSE(tr->quaternionLerp);
  EXPECT_EQ(tr->style, Tweener::Style::Loop);
  EXPECT_FLOAT_EQ(tr->duration, 5);
  gc->CameraReset();
  EXPECT_EQ(gc->currentSide, 0);
  EXPECT_FLOAT_EQ(gc->moveTo, 0);
}

TEST_F(Touches, ATowerHitShakesTheRigAtOnceBrieflyAndLeavesItWhereItRested) {
  StandingMob(1);
  Frames(2);
  Transform* rig = gc->cameraContainer->transform();
  tower->LoseHP(0);
  // The tower also takes blows of 0 when it is reset, and those must not move the camera.
  EXPECT_FALSE(gc->cameraShake->IsShaking()) << "a zero blow (a reset) does not shake";
  tower->LoseHP(1);
  EXPECT_TRUE(gc->cameraShake->IsShaking());
  EXPECT_GT(glm::length(rig->localPosition), 0.1f) << "the kick is there at once";
  Seconds(0.2);
  EXPECT_TRUE(gc->cameraShake->IsShaking());
  // A second blow kicks again at full strength and the shake runs its whole course from there.
  tower->LoseHP(1);
  EXPECT_GT(glm::length(rig->localPosition), 0.1f);
  // 0.45 s after the first blow but 0.25 s after the second. With the next 0.1 s the shake has to
  // end between 0.25 and 0.35 s, timed from the latest blow.
  Seconds(0.25);
  EXPECT_TRUE(gc->cameraShake->IsShaking());
  Seconds(0.1);
  EXPECT_FALSE(gc->cameraShake->IsShaking());
  // An exact comparison: the rig has to return to its rest position itself, or small offsets would
  // add up over many blows.
  EXPECT_EQ(rig->localPosition, Vec3(0, 0, 0));
}

TEST_F(Touches, ResultViewsGlideTheCameraToTheirPose) {
  StandingMob(1);
  gc->GameOver(true);
  // Longer than the glide, so the camera has settled; the new game then has to bring it back to
  // the playing pose.
  Seconds(0.6);
  EXPECT_LT(glm::distance(camera->transform()->localPosition, Vec3(0, 16, -24)), 0.01f);
  gc->StartNewGame();
  Seconds(0.6);
  EXPECT_LT(glm::distance(camera->transform()->localPosition, Vec3(0, 8, -32)), 0.01f);
}

}  // namespace
}  // namespace fw::game::test

// The fakes sit in an unnamed namespace and can be named through the enclosing one only within
// this source file, so their registration has to stay here, outside all namespaces and with full
// names.
FW_REGISTER_COMPONENT(fw::game::test::FakeLootBox)
FW_REGISTER_COMPONENT(fw::game::test::FakeTumorBoss)
FW_REGISTER_COMPONENT(fw::game::test::FakeTumor)
