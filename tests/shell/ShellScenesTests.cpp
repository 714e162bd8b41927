// The shell's buttons and small behaviours on the shipped scenes, buttons pressed by taps: the
// settings panel's ways into the painting and demos scenes and their way back to the battle (a quick
// second tap loading nothing more), the privacy policy link, the purchase button that a build
// without purchases hides, the panels' entrances, the marker over the loot chest, the cursor's
// sparks while the battle is frozen, the marks over taken pick-ups and the curtain each scene
// arrives behind.
#include "engine/anim/TweenAlpha.h"
#include "engine/anim/TweenScale.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/UrlOpener.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Instantiate.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "game/battle/BattleHooks.h"
#include "game/battle/GameController.h"
#include "game/shell/StoreSettings.h"
#include "game/shell/UiBehaviours.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

class ShellScenesTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::Install(engine(), {});
    Prefs::SetInt("IsTutorial", 0);
  }
  void StartBattle() {
    ASSERT_TRUE(engine().scenes().LoadSceneNow("Battle").ok);
    Frames(2);
  }
  // Runs frames until a background load has replaced the scene (or gives up after ten seconds).
  void UntilLoaded() {
    for (int i = 0; i < 600 && (i < 2 || engine().scenes().IsLoading()); ++i) Frames(1);
    Frames(1);
  }
  void OpenSettings() {
    ASSERT_TRUE(test::TapObject("UI Root/StartPanel/SettingsButton"));
    Frames(30);  // the window's entrance
  }
};

struct SideScene {
  const char* button;  // on the settings window
  const char* scene;
  const char* back;  // the way back to the battle
};
void PrintTo(const SideScene& s, std::ostream* os) { *os << s.scene; }

class SideSceneTest : public ShellScenesTest, public ::testing::WithParamInterface<SideScene> {};

TEST_P(SideSceneTest, TheSettingsPanelLeadsThereAndItsBackButtonReturnsToAPlayableBattle) {
  const SideScene& s = GetParam();
  StartBattle();
  OpenSettings();
  ASSERT_TRUE(test::TapObject(std::string("UI Root/Settings/Window/") + s.button));
  UntilLoaded();
  ASSERT_EQ(engine().scenes().active().name(), s.scene);
  EXPECT_EQ(GameController::Instance.Get(), nullptr) << "the battle went with its scene";

  ASSERT_TRUE(test::TapObject(s.back));
  UntilLoaded();
  ASSERT_EQ(engine().scenes().active().name(), "Battle");
  GameController* gc = GameController::Instance.Get();
  ASSERT_NE(gc, nullptr);
  // The battle that came back plays: a tap on PLAY starts a level.
  ASSERT_TRUE(test::TapObject("UI Root/StartPanel/PlayButton"));
  Frames(5);
  EXPECT_TRUE(gc->isGameOn);
  EXPECT_TRUE(engine().scenes().FindObject("UI Root/GamePanel")->activeSelf());
}

// A second tap while a load runs starts nothing: each scene is built once. The battle takes frames
// to come in (its many templates arrive a few a frame), so the back button is tapped again meanwhile.
TEST_P(SideSceneTest, ASecondQuickTapStartsNoSecondLoad) {
  const SideScene& s = GetParam();
  StartBattle();
  OpenSettings();
  Trace::Of()->Record(true);
  ASSERT_TRUE(test::TapObject(std::string("UI Root/Settings/Window/") + s.button));
  UntilLoaded();
  ASSERT_EQ(engine().scenes().active().name(), s.scene);

  ASSERT_TRUE(test::TapObject(s.back));
  ASSERT_TRUE(engine().scenes().IsLoading());
  ASSERT_TRUE(test::TapObject(s.back)) << "the button is still there while the battle loads";
  UntilLoaded();
  ASSERT_EQ(engine().scenes().active().name(), "Battle");
  Frames(30);
  EXPECT_FALSE(engine().scenes().IsLoading());
  std::vector<std::string> built;
  for (const auto& line : Trace::Of()->LinesOf("scene")) built.push_back(line["name"]);
  EXPECT_EQ(built, (std::vector<std::string>{s.scene, "Battle"}));
  ASSERT_TRUE(test::TapObject("UI Root/StartPanel/PlayButton"));
  Frames(5);
  ASSERT_NE(GameController::Instance.Get(), nullptr);
  EXPECT_TRUE(GameController::Instance->isGameOn);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SideSceneTest,
                         ::testing::Values(SideScene{"Painting", "Painting", "PaintingTool/UI Root/PaintPanel/Back"},
                                           SideScene{"Demos", "Demos", "DemosTool/UI Root/DemoPanel/Back"}),
                         [](const auto& i) { return std::string(i.param.scene); });

TEST_F(ShellScenesTest, ThePrivacyLinkOpensTheAddressOfTheStoreSettings) {
  const auto settings = StoreSettings::Load("settings/store.json");
  ASSERT_TRUE(settings);
  ASSERT_FALSE(settings->privacyPolicyUrl.empty());
  Trace::Of()->Record(true);
  UrlOpener::DefaultDevice().Clear();
  StartBattle();
  OpenSettings();
  ASSERT_TRUE(test::TapObject("UI Root/Settings/Window/PrivacyPolicy"));
  EXPECT_EQ(UrlOpener::DefaultDevice().opened, std::vector<std::string>{settings->privacyPolicyUrl});
  const auto lines = Trace::Of()->LinesOf("url");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["url"], settings->privacyPolicyUrl);
}

TEST_F(ShellScenesTest, TheRemoveAdsPurchaseIsHiddenAndCannotBeTapped) {
  StartBattle();
  GameObject* noAds = engine().scenes().FindObject("UI Root/StartPanel/NoAdsButton");
  ASSERT_NE(noAds, nullptr);
  EXPECT_FALSE(noAds->activeSelf());
  EXPECT_FALSE(test::TapObject(*noAds));
}

// The window grows into place over a fifth of a second of real time, so also while the game is
// paused, and again each time it opens.
TEST_F(ShellScenesTest, TheSettingsWindowGrowsIntoPlaceEachTimeItOpensAlsoWhilePaused) {
  StartBattle();
  GameObject* window = engine().scenes().FindObject("UI Root/Settings/Window");
  ASSERT_NE(window, nullptr);
  auto scale = [&] { return window->transform()->localScale.x; };
  ASSERT_TRUE(test::TapObject("UI Root/StartPanel/SettingsButton"));
  EXPECT_LT(scale(), 0.95f);
  Frames(20);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  ASSERT_TRUE(test::TapObject("UI Root/Settings/Window/Close"));

  ASSERT_TRUE(test::TapObject("UI Root/StartPanel/PlayButton"));
  Frames(5);
  ASSERT_TRUE(test::TapObject("UI Root/GamePanel/PauseButton"));
  ASSERT_EQ(Time::timeScale(), 0.0f);
  ASSERT_TRUE(test::TapObject("UI Root/Pause/Menu/Settings"));
  EXPECT_LT(scale(), 0.95f);
  Frames(20);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
}

// Each time the win panel shows, its texts fade and slide into their designed places one after
// another; after a second everything stands where the layout puts it.
TEST_F(ShellScenesTest, TheWinPanelsTextsArriveOneByOneEachTimeItShows) {
  StartBattle();
  GameController* gc = GameController::Instance.Get();
  const char* texts[] = {"Title", "RewardCaption", "Reward", "FlagCaption", "FlagPercent"};
  auto text = [&](const char* name) { return engine().scenes().FindObject(std::string("UI Root/WinPanel/") + name); };
  std::vector<Vec3> designed;
  for (const char* name : texts) designed.push_back(text(name)->transform()->localPosition);
  for (int win = 0; win < 2; ++win) {
    SCOPED_TRACE(win);
    ASSERT_TRUE(test::TapObject(win == 0 ? "UI Root/StartPanel/PlayButton" : "UI Root/WinPanel/NextButton"));
    Frames(5);
    gc->GameOver(true);
    Frames(1);
    // The first is on its way, the last has not set off yet.
    const float firstAlpha = text(texts[0])->GetComponent<TweenAlpha>()->value();
    EXPECT_GT(firstAlpha, 0.0f);
    EXPECT_LT(firstAlpha, 1.0f);
    EXPECT_FLOAT_EQ(text(texts[4])->GetComponent<TweenAlpha>()->value(), 0.0f);
    EXPECT_GT(text(texts[4])->transform()->localPosition.y, designed[4].y);
    Seconds(1);
    for (std::size_t i = 0; i < designed.size(); ++i) {
      EXPECT_FLOAT_EQ(text(texts[i])->GetComponent<TweenAlpha>()->value(), 1.0f) << texts[i];
      EXPECT_NEAR(glm::distance(text(texts[i])->transform()->localPosition, designed[i]), 0.0f, 1e-3f) << texts[i];
    }
  }
}

TEST_F(ShellScenesTest, TheLosePanelsTitleLandsEachTimeTheTowerFalls) {
  StartBattle();
  GameController* gc = GameController::Instance.Get();
  Transform* title = engine().scenes().FindObject("UI Root/LosePanel/Title")->transform();
  for (int loss = 0; loss < 2; ++loss) {
    SCOPED_TRACE(loss);
    ASSERT_TRUE(test::TapObject(loss == 0 ? "UI Root/StartPanel/PlayButton" : "UI Root/LosePanel/RestartButton"));
    Frames(5);
    gc->GameOver(false);
    Frames(1);
    EXPECT_GT(title->localScale.x, 1.2f);
    Seconds(1);
    EXPECT_FLOAT_EQ(title->localScale.x, 1.0f);
  }
}

struct Shape {
  const char* name;
  int width, height;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class ChestMarkerTest : public ShellScenesTest, public ::testing::WithParamInterface<Shape> {};

// The arrow stands just above the loot chest on screen, at every window shape, and follows it while
// the camera flies to the win pose.
TEST_P(ChestMarkerTest, TheArrowStandsOverTheLootChestAtEveryWindowShape) {
  Screen::SetResolution(GetParam().width, GetParam().height);
  Prefs::SetInt("CurrentLevel", 4);
  StartBattle();
  ASSERT_TRUE(test::TapObject("UI Root/StartPanel/PlayButton"));
  Frames(5);
  GameController::Instance->GameOver(true);
  GameObject* arrow = engine().scenes().FindObject("UI Root/ChestArrow");
  GameObject* chest = engine().scenes().FindObject("Tower/LootChest");
  ASSERT_TRUE(arrow && chest);
  int seen = 0;
  for (int step = 0; step < 4; ++step) {
    Seconds(0.6);
    if (!arrow->activeInHierarchy()) continue;
    const Vec2 at = UiSystem::Get().UiToScreen(arrow->GetComponent<Widget>()->UiBounds().center());
    const Vec3 below = Camera::main()->WorldToScreenPoint(chest->transform()->position());
    EXPECT_NEAR(at.x, below.x, 2.0f);
    EXPECT_GT(at.y, below.y) << "above the chest";
    EXPECT_LT(at.y - below.y, 0.15f * static_cast<float>(GetParam().height)) << "close to it";
    ++seen;
  }
  EXPECT_GE(seen, 2) << "the arrow showed after the win, over the camera's flight and after it";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ChestMarkerTest,
                         ::testing::Values(Shape{"tall", 1080, 2340}, Shape{"classic", 1080, 1920},
                                           Shape{"wide", 1440, 1920}),
                         [](const auto& i) { return std::string(i.param.name); });

// A tap on the pause button leaves sparks under the finger; while the battle is frozen they play
// out in real time instead of hanging on screen until play resumes.
TEST_F(ShellScenesTest, TheCursorsSparksPlayOutWhileTheBattleIsPaused) {
  StartBattle();
  ASSERT_TRUE(test::TapObject("UI Root/StartPanel/PlayButton"));
  Frames(5);
  ASSERT_TRUE(test::TapObject("UI Root/GamePanel/PauseButton"));
  ASSERT_EQ(Time::timeScale(), 0.0f);
  ParticleSystem* sparks =
      engine().scenes().FindObject("CameraContainer/Main Camera/CursorSparkle")->GetComponent<ParticleSystem>();
  ASSERT_GT(sparks->particleCount(), 0) << "the tap left sparks";
  Frames(90);  // a second and a half of real time; no game time passes
  EXPECT_EQ(sparks->particleCount(), 0);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "still paused";
}

// A coin taken in the bonus level shows its good mark, a bomb its bad one; each mark pops up over
// the pick-up and goes when its tween ends.
TEST_F(ShellScenesTest, TakenCoinsAndBombsShowTheirMarkAndTheMarkGoes) {
  StartBattle();
  struct Case {
    const char* pickup;
    bool good;
  };
  for (const Case c : {Case{"hazards/coin", true}, Case{"hazards/bomb", false}}) {
    SCOPED_TRACE(c.pickup);
    GameObject* pickup = Instantiate(engine().scenes().GetTemplate(c.pickup), Vec3(0, 6, -12), Quat(1, 0, 0, 0));
    ASSERT_NE(pickup, nullptr);
    pickup->GetComponent<ITakeable>()->Take();
    GoodAndMiss* mark = nullptr;
    for (GameObject* root : engine().scenes().active().GetRootObjects())
      if (GoodAndMiss* g = root->GetComponent<GoodAndMiss>()) mark = g;
    ASSERT_NE(mark, nullptr);
    EXPECT_NEAR(glm::distance(mark->transform()->position(), Vec3(0, 6, -12)), 0.0f, 1e-3f);
    EXPECT_EQ(mark->good->activeSelf(), c.good);
    EXPECT_EQ(mark->miss->activeSelf(), !c.good);
    const Ref<GameObject> alive(mark->gameObject());
    Seconds(0.3);
    EXPECT_TRUE(alive);
    Seconds(0.5);
    EXPECT_FALSE(alive) << "gone when its tween ended";
  }
}

// Each scene arrives behind the loading overlay's colour, which fades in a fraction of a second
// without holding a tap back, and is gone from the scene a second in.
TEST_F(ShellScenesTest, EveryShippedSceneFadesInAndItsCurtainLeavesAfterASecond) {
  for (const char* name : {"Battle", "Painting", "Demos"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(engine().scenes().LoadSceneNow(name).ok);
    Frames(1);
    GameObject* curtain = nullptr;
    for (GameObject* go : engine().scenes().active().GetRootObjects())
      for (Transform* t : go->GetComponentsInChildren<Transform>(true))
        if (t->gameObject()->name == "SceneCurtain") curtain = t->gameObject();
    ASSERT_NE(curtain, nullptr);
    const Ref<GameObject> alive(curtain);
    EXPECT_GT(curtain->GetComponent<TweenAlpha>()->value(), 0.8f);
    if (std::string(name) == "Battle") {
      EXPECT_TRUE(test::TapObject("UI Root/StartPanel/SettingsButton")) << "taps go through the fading curtain";
    }
    Seconds(0.5);
    ASSERT_TRUE(alive);
    EXPECT_FLOAT_EQ(curtain->GetComponent<TweenAlpha>()->value(), 0.0f);
    Seconds(0.6);
    EXPECT_FALSE(alive);
  }
}

}  // namespace
}  // namespace fw::game
