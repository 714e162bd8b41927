// The shell's buttons on the shipped scenes, pressed by taps: the settings panel's ways into the
// painting and demos scenes and their way back to the battle, the privacy policy link, the purchase
// button that a build without purchases hides, and the settings window's entrance.
#include "engine/anim/TweenScale.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/UrlOpener.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "game/battle/GameController.h"
#include "game/shell/StoreSettings.h"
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

}  // namespace
}  // namespace fw::game
