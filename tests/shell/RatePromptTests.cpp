// The rate prompt on the shipped rate window, its stars and close button tapped as a finger would:
// ratings, the thank-you sequence, the store page, closing, and the reminder's counters.
#include <variant>

#include "engine/device/UrlOpener.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/SdkSuite.h"
#include "engine/ui/Label.h"
#include "game/shell/RateDialog.h"
#include "game/shell/StarRate.h"
#include "game/shell/StarsRateController.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

// Runs the prompt with a recording URL opener, so that opening the store page only adds to urls_.
// The temporary folder keeps the prefs across Restart.
class RatePromptTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Install();
    urls_.Clear();
  }
  void TearDown() override {
    // The installed opener points at a member of this fixture, so it is taken out before the
    // fixture is destroyed.
    UrlOpener::Install(nullptr);
    EngineTest::TearDown();
  }
  void Install() {
    PlatformOptions options;
    options.dataDir = dir_.path();
    Platform::Install(engine(), options);
    // Comes after Platform::Install so that the recorder is the opener left in place, also after a
    // restart.
    UrlOpener::Install(&urls_);
  }
  void Restart() {
    engine_.reset();
    engine_ = std::make_unique<Engine>(MakeConfig());
    Install();
  }
  // The controller under a UI root, with the reminder set by `dialog` (JSON fields).
  void LoadPrompt(const std::string& controller = R"("andoidURL": "market://details?id=com.fourwalls.game")",
                  const std::string& dialog = R"("firstShowTime": 10, "autoSaveTime": 3)") {
    // Both arguments are spliced into the JSON as bare fields. The text before `controller` ends
    // in a comma, so that argument must hold at least one field, while `dialog` stands alone in
    // its braces.
    LoadScene(R"({"objects": [
      {"name": "Analytics", "components": [{"type": "Analytics"}]},
      {"name": "Texts", "components": [{"type": "LanguageTexts", "fields": {"textFiles": ["texts/shell.json"]}}]},
      {"name": "UI Root", "id": "ui", "components": [{"type": "UiRoot"}, {"type": "Widget", "fields": {"width": 1080, "height": 1920}}]},
      {"name": "Prompt", "components": [
        {"type": "StarsRateController", "fields": {"windowParent": {"ref": "ui"}, "windowPath": "shell/RateWindow", )" +
              controller + R"(}},
        {"type": "RateDialog", "fields": {)" +
              dialog + R"(}}]}
    ]})");
    Frames(1);
  }
  StarsRateController* Controller() { return StarsRateController::Instance.Get(); }
  // Goes through the controller, so it must not be called once the controller has removed itself.
  // It gives null while no window exists.
  GameObject* Window() { return Controller()->rateWindow.Get(); }
  std::vector<StarRate*> Stars() { return Window()->GetComponentsInChildren<StarRate>(true); }
  int LitStars() {
    int lit = 0;
    for (StarRate* s : Stars()) lit += s->activeStar->activeSelf() ? 1 : 0;
    return lit;
  }
  // Collects the "star" value of each "Rate Game" event in sending order; a star sent as a number
  // would be left out and fail the comparison.
  std::vector<std::string> RateEvents() {
    std::vector<std::string> out;
    for (auto& e : SdkSystem::Suite()->Analytics().Events()) {
      if (e.name != "Rate Game") continue;
      for (auto& p : e.parameters)
        if (auto* v = std::get_if<std::string>(&p.value); v && p.name == "star") out.push_back(*v);
    }
    return out;
  }

  test::TempDir dir_;
  RecordingUrlOpener urls_;
};

TEST_F(RatePromptTest, FiveStarsLightOneByOneThenOpenTheStorePageAndCloseTheWindow) {
  LoadPrompt();
  Controller()->OpenRateWindow();
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->GetComponent<StarRate_Pref>()->textRate->text, "Do you like the game? Rate it!");
  // Index 4 is the fifth star.
  ASSERT_TRUE(test::TapObject(*Stars()[4]->gameObject()));
  EXPECT_EQ(LitStars(), 1);  // the first lights at once, the next after deltaEnableStar each
  Seconds(0.5);
  // Stars light at 0 s and then one per step. Three after half a second means the step is more
  // than a sixth and at most a quarter of a second.
  EXPECT_EQ(LitStars(), 3);
  EXPECT_TRUE(urls_.opened.empty());
  Seconds(0.7);
  // Comparing the whole list also proves that the page was opened only once.
  EXPECT_EQ(urls_.opened, std::vector<std::string>{"market://details?id=com.fourwalls.game"});
  Frames(1);
  EXPECT_EQ(Controller()->rateWindow.Get(), nullptr);
  EXPECT_EQ(Prefs::GetInt("WasRated"), 1);
  EXPECT_EQ(Prefs::GetInt("IsUserClickButtonRate"), 1);
  EXPECT_EQ(RateEvents(), std::vector<std::string>{"5"});
}

TEST_F(RatePromptTest, ThreeStarsThankAndCloseWithoutTheStoreAndARepeatedPressOnlyReports) {
  LoadPrompt();
  Controller()->OpenRateWindow();
  // Kept from here on because the controller forgets the window when it closes.
  GameObject* window = Window();
  ASSERT_TRUE(test::TapObject(*Stars()[2]->gameObject()));
  ASSERT_TRUE(test::TapObject(*Stars()[4]->gameObject()));  // ignored as a rating, still reported
  auto* pref = window->GetComponent<StarRate_Pref>();
  EXPECT_TRUE(pref->textAfterRate->gameObject()->activeSelf());
  EXPECT_FALSE(pref->textRate->gameObject()->activeSelf());
  // 0.6 s for the stars plus 1.9 s of thanks: the window is still open at 2.5 s and gone shortly
  // after 2.7 s.
  Seconds(0.6 + 1.9);
  EXPECT_EQ(LitStars(), 3);
  ASSERT_NE(Window(), nullptr);
  Seconds(0.2);
  Frames(1);
  EXPECT_EQ(Controller()->rateWindow.Get(), nullptr);
  EXPECT_TRUE(urls_.opened.empty());
  EXPECT_EQ(Prefs::GetInt("WasRated"), 1);
  // The default of -1 tells a key that was never written from one stored as 0. Only the route to
  // the store writes it.
  EXPECT_EQ(Prefs::GetInt("IsUserClickButtonRate", -1), -1);
  EXPECT_EQ(RateEvents(), (std::vector<std::string>{"3", "5"}));
}

TEST_F(RatePromptTest, JustClosingHidesTheSameWindowForReuseAndReportsNothing) {
  LoadPrompt();
  Controller()->OpenRateWindow();
  GameObject* window = Window();
  StarRate_BtnClose* close = window->GetComponentInChildren<StarRate_BtnClose>(true);
  // With this flag the button only hides the window, so the next OpenRateWindow shows the same
  // object again. Without it, further down, the window is destroyed and "Close Rate" is sent.
  close->isJustClose = true;
  ASSERT_TRUE(test::TapObject(*close->gameObject()));
  Frames(1);
  EXPECT_FALSE(window->activeSelf());
  Controller()->OpenRateWindow();
  EXPECT_EQ(Window(), window);
  EXPECT_TRUE(window->activeSelf());
  for (auto& e : SdkSystem::Suite()->Analytics().Events()) EXPECT_NE(e.name, "Close Rate");
  close->isJustClose = false;
  ASSERT_TRUE(test::TapObject(*close->gameObject()));
  Frames(1);
  EXPECT_EQ(Controller()->rateWindow.Get(), nullptr);
  EXPECT_EQ(SdkSystem::Suite()->Analytics().Events().back().name, "Close Rate");
}

TEST_F(RatePromptTest, WithoutAUsableStoreAddressTheControllerRemovesItself) {
  // The first case also empties settingsFile, since the address would otherwise be taken from the
  // settings. The second has an address, but one with spaces and shell characters.
  for (const char* url : {R"("andoidURL": "", "settingsFile": "")", R"("andoidURL": "market://x; rm -rf ~")"}) {
    SCOPED_TRACE(url);
    LogCapture log;
    LoadPrompt(url);
    Frames(1);
    EXPECT_EQ(StarsRateController::Instance.Get(), nullptr);
    Restart();
  }
}

TEST_F(RatePromptTest, TheStoreAddressComesFromTheSettingsWhenTheSceneLeavesItEmpty) {
  LoadPrompt(R"("andoidURL": "")");
  ASSERT_NE(Controller(), nullptr);
  // The settings hold two forms of the address: the controller gets the market one, the reminder
  // the web one.
  EXPECT_EQ(Controller()->andoidURL, "market://details?id=com.fourwalls.game");
  EXPECT_EQ(RateDialog::Instance->rateUrl, "https://play.google.com/store/apps/details?id=com.fourwalls.game");
}

TEST_F(RatePromptTest, TheReminderOpensOnceAfterItsPlayTimeAndNeverAgainAfterARestart) {
  LoadPrompt();
  Seconds(9.5);
  EXPECT_EQ(Window(), nullptr);
  // 9.5 s + 1.0 s = 10.5 s, past the firstShowTime of 10.
  Seconds(1.0);
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Prefs::GetInt("RateDialogReminderShowCount"), 1);
  EXPECT_TRUE(RateDialog::Instance->dialogOpened);
  Controller()->DestroyRateWindow();
  EXPECT_FALSE(RateDialog::Instance->dialogOpened);
  // Writes the pending prefs out before the engine goes, because the new run must find the show
  // count to stay quiet.
  Prefs::CommitPending();
  Restart();
  LoadPrompt();
  Seconds(30);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_FLOAT_EQ(RateDialog::Instance->ingameTimer, 0.0f);  // stopped counting
}

TEST_F(RatePromptTest, PlayTimeIsSavedOnlyOnFramesJustPastASavePeriod) {
  // firstShowTime is far beyond the times used here, so the window cannot open and disturb the
  // timer.
  LoadPrompt(R"("andoidURL": "market://details?id=com.fourwalls.game")", R"("firstShowTime": 1000, "autoSaveTime": 3)");
  RateDialog* d = RateDialog::Instance.Get();
  // One frame is taken off in advance, so that the next frame lands on 2.99 exactly enough for the
  // check.
  d->ingameTimer = 2.99f - static_cast<float>(1.0 / 60.0);
  Frames(1);  // now 2.99: not past 3
  Frames(1);  // ~3.0067: 6.7 ms past, saved
  EXPECT_NEAR(Prefs::GetFloat("RateDialogReminderLastDate", -1), 3.0067f, 0.001f);
  d->ingameTimer = 6.02f - static_cast<float>(1.0 / 60.0);
  Frames(1);  // 20 ms past 6: not saved
  // The stored value is still the one from 3.0067. Together the two checks place the end of the
  // saving window between 6.7 ms and 20 ms after a multiple of autoSaveTime.
  EXPECT_NEAR(Prefs::GetFloat("RateDialogReminderLastDate", -1), 3.0067f, 0.001f);
}

}  // namespace
}  // namespace fw::game
