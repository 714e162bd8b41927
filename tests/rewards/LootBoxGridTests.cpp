// The loot box grid: boxes flying in one after another, attempts and their video button, and taps
// on the grid's boxes through the input.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Platform.h"
#include "game/services/AdsManager.h"
#include "game/rewards/LootBox.h"
#include "game/rewards/LootBoxInput.h"
#include "game/rewards/LootBoxManager.h"
#include "game/rewards/LootBoxShowAnimation.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

// Counts the grid's callbacks.
class GridListener : public Component {
 public:
  FW_COMPONENT(GridListener)
  int updates = 0;
  int adsAsked = 0;
  void Updated() { ++updates; }
  void AdsAsked() { ++adsAsked; }
};

// Builds the same small scene for the tests below: five boxes in a row, a camera object that also
// carries the grid's components, an ads backend, three icons and a button. The tests then drive
// the manager directly or through scripted taps.
class LootBoxGridTest : public test::EngineTest {
 protected:
  // The order matters: the base set-up and the platform come before the scene, and one frame runs
  // before the components are looked up and kept as raw pointers. Those pointers are good only
  // while this scene stays loaded.
  void SetUp() override {
    EngineTest::SetUp();
    Platform::Install(engine(), {});
    std::string boxes, refs;
    for (int i = 0; i < 5; ++i) {
      // Box i stands at x = -4 + 2 * i, so the five are at -4, -2, 0, 2 and 4. With colliders 1.5
      // wide they don't overlap, and a tap on one box's centre can't be taken for its neighbour.
      boxes += std::string(i ? "," : "") + R"({"name": "Box)" + std::to_string(i) + R"(", "id": "box)" + std::to_string(i) +
               R"(", "position": [)" + std::to_string(-4 + 2 * i) + R"(, 0, 0], "components": [
                 {"type": "Animator", "fields": {"controller": "animators/loot_box"}}, {"type": "LootBox"},
                 {"type": "BoxCollider", "fields": {"size": [1.5, 1.5, 1.5]}}]})";
      // The same list of references goes to both the show animation and the manager, so the box
      // order in the two is identical, and it is the order in which the boxes are expected to
      // start.
      refs += std::string(i ? "," : "") + R"({"ref": "box)" + std::to_string(i) + R"("})";
    }
    // Background and Keys start inactive, so finding them active after ShowGrid proves that the
    // grid switched them on. The start offset of 5 on y is the height the first test expects
    // before the boxes fly in.
    LoadScene(R"({"objects": [)" + boxes + R"(,
      {"name": "GridCamera", "id": "grid", "position": [0, 0, -10], "components": [
        {"type": "Camera", "fields": {"fieldOfView": 60}},
        {"type": "LootBoxShowAnimation", "fields": {"boxes": )" + "[" + refs + "]" + R"(, "startOffset": [0, 5, 0], "startAngle": [0, 90, 0]}},
        {"type": "LootBoxManager", "fields": {"lootBoxes": [)" + refs + R"(], "background": {"ref": "bg"}}},
        {"type": "LootBoxInput", "fields": {"camLootBox": {"ref": "grid"}}}]},
      {"name": "Ads", "components": [{"type": "AdsManager", "fields": {"useRewardBasedVideo": true}},
                                      {"type": "MediationAdsBackend"}]},
      {"name": "Background", "id": "bg", "active": false},
      {"name": "Keys", "id": "keys", "active": false},
      {"name": "Icon0", "id": "icon0"}, {"name": "Icon1", "id": "icon1"}, {"name": "Icon2", "id": "icon2"},
      {"name": "UI", "components": [{"type": "UiRoot"}], "children": [
        {"name": "More", "id": "more", "components": [{"type": "UiSprite", "fields": {"width": 300, "height": 120}},
                                                       {"type": "Button"}]}]}
    ]})");
    Frames(1);
    manager = Find("GridCamera")->GetComponent<LootBoxManager>();
    for (int i = 0; i < 5; ++i) box[i] = Find("Box" + std::to_string(i))->GetComponent<LootBox>();
  }
  // Must also find inactive objects, since the tests look up Background and Keys before the grid
  // has shown them.
  GameObject* Find(const std::string& path) { return engine().scenes().active().FindPath(path); }
  std::vector<Ref<GameObject>> Icons() { return {Find("Icon0"), Find("Icon1"), Find("Icon2")}; }
  Ref<Button> More() { return Find("UI/More")->GetComponent<Button>(); }

  LootBoxManager* manager = nullptr;
  LootBox* box[5] = {};
};

TEST_F(LootBoxGridTest, BoxesFlyInOneAfterAnotherSeventyMillisecondsApart) {
  // Enabling put every box above its place, turned and at no size.
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(box[i]->transform()->position().y, 5.0f, 1e-4f);
    EXPECT_EQ(box[i]->transform()->localScale, Vec3(0));
  }
  manager->ShowGrid(Icons(), 3, Find("Keys"), More());
  // -1 marks a box that has not moved yet. The loop stores the time of the first frame in which
  // the box is below its start height, and later frames leave that value alone.
  double started[5] = {-1, -1, -1, -1, -1};
  for (int frame = 0; frame < 60; ++frame) {
    Frames(1);
    for (int i = 0; i < 5; ++i)
      if (started[i] < 0 && box[i]->transform()->position().y < 5.0f - 1e-4f) started[i] = Time::timeAsDouble();
  }
  // Stops the test here if a box never started, because the differences below would otherwise be
  // computed from the -1 marker.
  for (int i = 0; i < 5; ++i) ASSERT_GE(started[i], 0) << "box " << i << " never moved";
  // Four gaps of 0.07 s make 0.28 s. A start is noticed only at a frame's end, so the measured gap
  // may be off by up to one frame, 1/60 s.
  EXPECT_NEAR(started[4] - started[0], 0.28, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(started[1] - started[0], 0.07, 1.0 / 60 + 1e-6);
  // In place at the end, facing back, at 0.8 of their size.
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(box[i]->transform()->position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(box[i]->transform()->localScale.x, 0.8f, 1e-3f);
    // Half a turn can be read back as 180 or -180 degrees, hence the absolute value.
    EXPECT_NEAR(std::abs(box[i]->transform()->localEulerAngles().y), 180.0f, 0.5f);
  }
}

TEST_F(LootBoxGridTest, AttemptsShowAsIconsAndTheButtonForMoreAppearsWhenNoneAreLeft) {
  auto* listener = Find("Background")->AddComponent<GridListener>();
  manager->UpdateCurrentAttemptsEvent.Add(listener, &GridListener::Updated);
  manager->ShowAdsEvent.Add(listener, &GridListener::AdsAsked);
  // References rather than copies, so the checks further down read the counts as they are at that
  // moment.
  const int& updates = listener->updates;
  const int& adsAsked = listener->adsAsked;
  manager->ShowGrid(Icons(), 2, Find("Keys"), More());
  EXPECT_TRUE(manager->IsShowBoxes());
  EXPECT_TRUE(Find("Background")->activeSelf());
  EXPECT_EQ(manager->CurrentAttempts(), 2);
  EXPECT_TRUE(Find("Icon0")->activeSelf());
  EXPECT_TRUE(Find("Icon1")->activeSelf());
  EXPECT_FALSE(Find("Icon2")->activeSelf());
  EXPECT_FALSE(Find("UI/More")->activeSelf());
  EXPECT_TRUE(Find("Keys")->activeSelf());
  // Showing the grid with its starting attempts reports one update, not one per icon.
  EXPECT_EQ(updates, 1);

  manager->SetCurrentAttempts(0);
  EXPECT_TRUE(Find("UI/More")->activeSelf());
  EXPECT_FALSE(Find("Keys")->activeSelf());
  // The button's one action is now the grid's: a tap asks for attempts by video. With no video to
  // show yet (the ads are still starting) it asks for none and gives nothing.
  ASSERT_EQ(More()->onClick.size(), 1u);
  EXPECT_EQ(More()->onClick[0].method, "ButtonGetAttempts");
  ASSERT_TRUE(test::TapObject("UI/More"));
  EXPECT_FALSE(manager->IsShowingAds());
  EXPECT_EQ(manager->CurrentAttempts(), 0);
  EXPECT_EQ(adsAsked, 0);
  EXPECT_TRUE(Find("UI/More")->activeSelf());

  // The grid's own reward step counts and gives nothing.
  manager->GetReward();
  EXPECT_EQ(manager->countOpenings, 1);
  EXPECT_EQ(manager->GetRandomSkin(), nullptr);

  manager->HideGrid();
  EXPECT_FALSE(manager->IsShowBoxes());
  EXPECT_FALSE(Find("GridCamera")->GetComponent<Camera>()->enabled());
  EXPECT_TRUE(Find("Background")->activeSelf()) << "the background is left shown";
}

// A grid on its own (nobody runs a video on ShowAdsEvent) asks for the video itself; the attempts
// are that video's pay and come only when it paid, once per showing.
TEST_F(LootBoxGridTest, TheAttemptsButtonsVideoGivesTheAttemptsOnlyOnceItPaid) {
  auto& sdk = SdkSystem::Suite()->Mediation();
  // Gives the ads up to 600 frames to have a video ready. A failed ASSERT inside a lambda leaves
  // only the lambda: the test is marked failed but carries on after the call.
  const auto waitForVideo = [&] {
    for (int i = 0; i < 600 && !AdsManager::IsRewardedAvailable(); ++i) Frames(1);
    ASSERT_TRUE(AdsManager::IsRewardedAvailable());
  };
  // Once the ad is gone, two more frames run so that its result can reach the grid before the
  // checks.
  const auto watchToTheEnd = [&] {
    for (int i = 0; i < 1200 && sdk.CurrentAd().has_value(); ++i) Frames(1);
    ASSERT_FALSE(sdk.CurrentAd().has_value());
    Frames(2);
  };
  // The order of the cases counts, as both run in one showing. The video closed early pays 0 and
  // leaves the button up for the second case; the watched one pays 3 and uses up the offer.
  const struct {
    const char* name;
    sdk::ShowScript script;
    int attempts;
    bool offeredAgain;
  } cases[] = {{"closed early", sdk::ShowScript::ClosesEarly(), 0, true},
               {"watched", sdk::ShowScript::Completes(), 3, false}};
  manager->ShowGrid(Icons(), 0, Find("Keys"), More());
  for (const auto& c : cases) {
    waitForVideo();
    // The script applies to the next video shown, so it has to be set before the tap that starts
    // one.
    sdk.ScriptNextShow(sdk::AdFormat::Rewarded, c.script);
    ASSERT_TRUE(test::TapObject("UI/More")) << c.name;
    ASSERT_TRUE(sdk.CurrentAd().has_value()) << c.name;
    EXPECT_TRUE(manager->IsShowingAds()) << c.name;
    EXPECT_EQ(manager->CurrentAttempts(), 0) << c.name << ": nothing before the video pays";
    EXPECT_FALSE(Find("UI/More")->activeSelf()) << c.name;
    watchToTheEnd();
    EXPECT_FALSE(manager->IsShowingAds()) << c.name;
    EXPECT_EQ(manager->CurrentAttempts(), c.attempts) << c.name;
    // Icon2 is the third icon, so it is lit only when all three attempts are there.
    EXPECT_EQ(Find("Icon2")->activeSelf(), c.attempts == 3) << c.name;
    EXPECT_EQ(Find("UI/More")->activeSelf(), c.offeredAgain) << c.name;
  }
  // Spent again, the attempts bring no second video in this showing.
  manager->SetCurrentAttempts(0);
  EXPECT_FALSE(Find("UI/More")->activeSelf());
  // The next showing offers it again.
  manager->HideGrid();
  manager->ShowGrid(Icons(), 0, Find("Keys"), More());
  EXPECT_TRUE(Find("UI/More")->activeSelf());
}

TEST_F(LootBoxGridTest, ATapOnAGridBoxOpensItOnlyWhileTheGridShows) {
  Camera* cam = Find("GridCamera")->GetComponent<Camera>();
  // Projects the box's centre to the screen and taps there, dropping the depth. It then runs
  // frames until the scripted input is finished, five at most.
  const auto tapOn = [&](int i) {
    const Vec3 at = cam->WorldToScreenPoint(box[i]->transform()->position());
    Input::Script().Tap(Vec2(at));
    for (int f = 0; f < 5 && !Input::Script().done(); ++f) Frames(1);
  };
  manager->ShowGrid(Icons(), 3, Find("Keys"), More());
  // The boxes start above their places and at no size, so tapping before they have landed would
  // aim at a moving target.
  Frames(40);  // in place
  tapOn(2);
  EXPECT_TRUE(box[2]->isOpened);
  EXPECT_TRUE(box[2]->IsOpening);
  EXPECT_FALSE(box[1]->isOpened);
  manager->HideGrid();
  cam->SetEnabled(true);  // still looking, but the grid is not showing its boxes
  // Box 3 is still unopened here. Box 2 would prove nothing, as its flag was already set by the
  // first tap.
  tapOn(3);
  EXPECT_FALSE(box[3]->isOpened);
}

}  // namespace
}  // namespace fw::game
