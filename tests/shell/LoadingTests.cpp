// The loading screen and the scene loaders: progress that never moves back, the label animation,
// showing only for loads from the first scene, the first scene reaching the battle, and a loader
// that builds its scene once however often it is asked.
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/shell/LoadingScreen.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

class LoadingTest : public test::EngineTest {
 protected:
  void LoadOverlay() {
    LoadScene(R"({"objects": [
      {"name": "Loading", "components": [{"type": "LoadingScreen", "fields": {"loadingScreen": {"ref": "Overlay"},
        "loadingLabel": {"ref": "Overlay/Label"}, "progressBarUI": {"ref": "Overlay/Bar"}, "progressPercentLabelUI": {"ref": "Overlay/Percent"}}}],
       "children": [{"name": "Overlay", "active": false, "children": [
         {"name": "Label", "components": [{"type": "Label"}]},
         {"name": "Bar", "components": [{"type": "UiSprite", "fields": {"type": "Filled"}}]},
         {"name": "Percent", "components": [{"type": "Label"}]}]}]},
      {"name": "Thing", "active": false, "components": [{"type": "UiSprite", "fields": {"type": "Filled"}},
        {"type": "LoadingThing", "fields": {"mySprite": {"ref": "Thing"}, "maxLoadTime": 1}}]}
    ]})");
    Frames(1);
  }
  LoadingScreen* Screen() { return LoadingScreen::Instance.Get(); }
};

TEST_F(LoadingTest, ProgressOnlyMovesForward) {
  LoadOverlay();
  for (float v : {0.1f, 0.5f, 0.3f}) Screen()->UpdateProgress(v);
  EXPECT_FLOAT_EQ(Screen()->progressBarUI->fillAmount(), 0.5f);
  EXPECT_EQ(Screen()->progressPercentLabelUI->text, "50%");
}

TEST_F(LoadingTest, TheLabelCountsDotsEachSecondAndHideStartsItOver) {
  LoadOverlay();
  Screen()->StartRoutine(Screen()->LabelUpdate());
  Label* label = Screen()->loadingLabel.Get();
  EXPECT_EQ(label->text, "Loading");
  Seconds(1.01);
  EXPECT_EQ(label->text, "Loading.");
  Seconds(2.0);
  EXPECT_EQ(label->text, "Loading...");
  Seconds(1.0);
  EXPECT_EQ(label->text, "Loading");
  Seconds(1.0);
  EXPECT_EQ(label->text, "Loading.");
  // Shown while no load runs: the next frame hides it, which resets the label and stops the dots.
  Screen()->Show();
  Frames(1);
  EXPECT_FALSE(Screen()->isShown);
  EXPECT_EQ(label->text, "Loading");
  EXPECT_EQ(Screen()->currentPoints, 0);
  Seconds(2.0);
  EXPECT_EQ(label->text, "Loading");
}

TEST_F(LoadingTest, AWaitIndicatorFillsOverItsTimeAndStaysFull) {
  LoadOverlay();
  GameObject* thing = nullptr;
  for (const auto& go : engine().scenes().active().objects())
    if (go->name == "Thing") thing = go.get();
  thing->SetActive(true);
  Seconds(0.5);
  EXPECT_NEAR(thing->GetComponent<UiSprite>()->fillAmount(), 0.5f, 0.02f);
  Seconds(1.5);
  EXPECT_FLOAT_EQ(thing->GetComponent<UiSprite>()->fillAmount(), 1.0f);
}

TEST_F(LoadingTest, TheFirstSceneShowsTheOverlayWhileTheBattleLoadsAndHidesItAfter) {
  ASSERT_EQ(engine().scenes().SceneNameAt(0).value_or(""), "Loading");
  ASSERT_TRUE(engine().scenes().LoadSceneNow("Loading").ok);
  LoadingScreen* screen = nullptr;
  bool shown = false;
  std::vector<float> progress;
  for (int i = 0; i < 600 && (i < 2 || engine().scenes().IsLoading()); ++i) {
    Frames(1);
    if (!screen) screen = LoadingScreen::Instance.Get();
    if (!screen) continue;
    shown = shown || screen->isShown;
    if (progress.empty() || screen->oldValue > progress.back()) progress.push_back(screen->oldValue);
  }
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(shown);
  // The bar moved through more than one stage (the templates come in over frames) and never back.
  EXPECT_GE(progress.size(), 2u);
  EXPECT_FALSE(engine().scenes().IsLoading());
  EXPECT_EQ(engine().scenes().active().name(), "Battle");
  Frames(1);
  EXPECT_FALSE(screen->isShown);
  EXPECT_EQ(LoadingScreen::Instance.Get(), screen);  // the overlay survived the load
  EXPECT_NE(GameObject::Find("GameController"), nullptr);
}

// The loader starts its load when it starts; taps on a button bound to it while the battle comes in
// start no second load.
TEST_F(LoadingTest, TheLoaderBuildsItsSceneOnceWhileTappedDuringTheLoad) {
  Trace::Of()->Record(true);
  LoadScene(R"({"objects": [
    {"name": "UI Root", "components": [{"type": "UiRoot"}, {"type": "Widget", "fields": {"width": 1080, "height": 1920}}],
     "children": [{"name": "Again", "components": [{"type": "UiSprite", "fields": {"width": 400, "height": 200}},
       {"type": "Button", "fields": {"onClick": [{"target": {"ref": "Loader"}, "component": "LoadSceneGame", "method": "OnClick"}]}}]}]},
    {"name": "Loader", "components": [{"type": "LoadSceneGame", "fields": {"levelName": "Battle"}}]}
  ]})");
  int taps = 0;
  for (int i = 0; i < 600 && (i < 2 || engine().scenes().IsLoading()); ++i) {
    if (engine().scenes().IsLoading() && engine().scenes().FindObject("UI Root/Again") && taps < 3) {
      ASSERT_TRUE(test::TapObject("UI Root/Again"));
      ++taps;
    }
    Frames(1);
  }
  EXPECT_GE(taps, 1) << "the battle came in before the button could be tapped";
  Frames(30);
  EXPECT_FALSE(engine().scenes().IsLoading());
  EXPECT_EQ(engine().scenes().active().name(), "Battle");
  int battles = 0;
  for (const auto& line : Trace::Of()->LinesOf("scene")) battles += line["name"] == "Battle" ? 1 : 0;
  EXPECT_EQ(battles, 1) << "the battle was built that many times";
}

}  // namespace
}  // namespace fw::game
