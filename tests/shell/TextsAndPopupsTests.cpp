// The text table and language switching, popups and the bonus panel, and the small behaviours UI
// objects carry.
#include "engine/device/SystemLanguage.h"
#include "engine/device/UrlOpener.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/shell/LanguageTexts.h"
#include "game/shell/OpenPopup.h"
#include "game/shell/ShellHooks.h"
#include "game/shell/StoreSettings.h"
#include "game/shell/UiBehaviours.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

class TextsTest : public test::EngineTest {
 protected:
  // The override and the device's language code are set through static functions and not through
  // the engine, so they are put back here to keep one test's language out of the next.
  void TearDown() override {
    SystemLanguage::SetOverride("");
    SystemLanguage::DefaultDevice().code = "en";
    EngineTest::TearDown();
  }
  // Loads the table and the labels that use it from one scene text, with the flag spliced in as a
  // bare true or false. "Hello" is listed twice so that the order of lookup shows, and
  // "NoSuchText" is a key the table lacks. The frame at the end lets the labels take their texts.
  void LoadTexts(bool inverse = false) {
    LoadScene(std::string(R"({"objects": [
      {"name": "Texts", "components": [{"type": "LanguageTexts", "fields": {"IsDebugInverseLanguages": )") +
              (inverse ? "true" : "false") + R"(, "texts": [
        {"name": "Hello", "english": "Hello", "russian": "Привет"},
        {"name": "Hello", "english": "Second", "russian": "Второй"}]}}]},
      {"name": "Title", "components": [{"type": "Label", "fields": {"text": "?"}}, {"type": "LocalizedLabel", "fields": {"key": "Hello", "format": "<{}>"}}]},
      {"name": "Missing", "components": [{"type": "Label"}, {"type": "LocalizedLabel", "fields": {"key": "NoSuchText"}}]},
      {"name": "Switcher", "components": [{"type": "LanguageChanger", "fields": {"labelsLanguageInfo": [
        {"uiLabel": {"ref": "Kept"}, "english": "Play", "russian": ""},
        {"uiLabel": {"ref": "Both"}, "english": "Shop", "russian": "Магазин"}]}}]},
      {"name": "Kept", "components": [{"type": "Label", "fields": {"text": "as designed"}}]},
      {"name": "Both", "components": [{"type": "Label"}]}
    ]})");
    Frames(1);
  }
  // There is no null check: the named object has to be findable and has to carry a Label.
  static std::string Text(const char* object) { return GameObject::Find(object)->GetComponent<Label>()->text; }
};

TEST_F(TextsTest, TheDeviceLanguagePicksTheColumnAndTheFirstEntryOfANameWins) {
  struct Case {
    const char* device;
    bool inverse;
    const char* expected;
  };
  // French has no column and falls back to English, "ru-RU" is understood as Russian in spite of
  // its region, and the inverse flag turns a Russian device to English.
  for (const Case& c :
       {Case{"fr_FR.UTF-8", false, "Hello"}, Case{"ru-RU", false, "Привет"}, Case{"ru", true, "Hello"}}) {
    SCOPED_TRACE(c.device);
    // The code is set before the scene loads, so the language is settled when the labels take
    // their first text.
    SystemLanguage::DefaultDevice().code = c.device;
    LoadTexts(c.inverse);
    EXPECT_EQ(LanguageTexts::Instance->GetText("Hello"), c.expected);
    // The label puts the text into its format "<{}>", so "Hello" shows as "<Hello>".
    EXPECT_EQ(Text("Title"), std::string("<") + c.expected + ">");
  }
}

TEST_F(TextsTest, AMissingNameLogsTheLineAndALabelShowsTheNameLoggedOnce) {
  // The capture has to exist before the scene loads, because the label with the unknown key makes
  // its one report while the scene starts.
  LogCapture log;
  LoadTexts();
  EXPECT_EQ(LanguageTexts::Instance->GetText("Nope"), "");
  EXPECT_TRUE(log.Contains("Text With Name  Nope  Dont Found"));
  EXPECT_EQ(Text("Missing"), "NoSuchText");
  GameObject* missing = GameObject::Find("Missing");
  // Hiding and showing the label gives it a second occasion to look up its key, which must not add
  // a second report.
  missing->SetActive(false);
  missing->SetActive(true);
  int reports = 0;
  // This counts lines that mention the key. The lookup of "Nope" above does not contain it and so
  // leaves the count alone.
  for (const LogLine& l : log.Lines()) reports += l.text.find("NoSuchText") != std::string::npos ? 1 : 0;
  EXPECT_EQ(reports, 1);
}

TEST_F(TextsTest, SwitchingLanguageRelabelsLiveLabelsAndEmptyRussianKeepsTheDesignedText) {
  LoadTexts();
  // The first pass, in English, has already replaced "as designed" with "Play". That is the text
  // the switch to Russian leaves standing further down.
  EXPECT_EQ(Text("Kept"), "Play");
  EXPECT_EQ(Text("Both"), "Shop");
  // No frame runs after a switch, so the labels have to be changed by the time the call returns.
  LanguageSwitch::Switch("ru");
  EXPECT_EQ(Text("Title"), "<Привет>");
  EXPECT_EQ(Text("Both"), "Магазин");
  EXPECT_EQ(Text("Kept"), "Play");
  LanguageSwitch::Switch("de");  // no German table: English
  EXPECT_EQ(Text("Title"), "<Hello>");
  EXPECT_EQ(Text("Both"), "Shop");
}

// The prize wheel and calendar as the economy provides them.
class FakeWheel : public Component, public IPrizeWheel {
 public:
  FW_COMPONENT(FakeWheel)
  bool pending = false;
  bool IsPrizeToGive() const override { return pending; }
  // Creating the scene object is what puts this wheel in place, so a test steers the bonus panel
  // by setting `pending` on the component.
  void OnCreate() override { IPrizeWheel::instance = this; }
  // No field is described, so scene text cannot set `pending`; tests set it in code.
  static void Describe(TypeBuilder<FakeWheel>&) {}
};
// Registration is what lets the scene text below name the type as "FakeWheel".
FW_REGISTER_COMPONENT(FakeWheel)

class FakeCalendar : public Component, public IDailyCalendar {
 public:
  FW_COMPONENT(FakeCalendar)
  int inits = 0;
  // Only counts the calls, so a test can tell one refresh from none or several.
  void InitRewards() override { ++inits; }
  void OnCreate() override { IDailyCalendar::instance = this; }
  static void Describe(TypeBuilder<FakeCalendar>&) {}
};
FW_REGISTER_COMPONENT(FakeCalendar)

class PopupTest : public test::EngineTest {
 protected:
  // "First" opens A, closes B, writes "ran" into the counter and names "Second", which in turn
  // opens C. The two bonus objects carry the same component and differ in `active`, which decides
  // whether a click opens or closes the panel. The counter starts without text, so what it shows
  // tells which event has run.
  void LoadPopups() {
    LoadScene(R"({"objects": [
      {"name": "A", "active": false}, {"name": "B"}, {"name": "C", "active": false}, {"name": "Bonus", "active": false},
      {"name": "Counter", "components": [{"type": "Label", "fields": {"text": ""}}]},
      {"name": "Second", "id": "second", "components": [{"type": "OpenPopup", "fields": {"toOpen": {"ref": "C"}}}]},
      {"name": "First", "components": [{"type": "OpenPopup", "fields": {"toOpen": {"ref": "A"}, "toClose": {"ref": "B"},
        "nextPopup": {"ref": "second"}, "myEvent": [{"target": {"ref": "Counter"}, "component": "Label", "method": "SetText", "argument": "ran"}]}}]},
      {"name": "OpenBonus", "components": [{"type": "OpenBonusPanel", "fields": {"bonusPanel": {"ref": "Bonus"}, "active": true}}]},
      {"name": "CloseBonus", "components": [{"type": "OpenBonusPanel", "fields": {"bonusPanel": {"ref": "Bonus"}, "active": false,
        "onFinished": [{"target": {"ref": "Counter"}, "component": "Label", "method": "SetText", "argument": "finished"}]}}]},
      {"name": "Wheel", "components": [{"type": "FakeWheel"}]},
      {"name": "Calendar", "components": [{"type": "FakeCalendar"}]}
    ]})");
    Frames(1);
  }
  // False means either that the object is switched off or that the lookup did not find it.
  static bool Active(const char* name) { return GameObject::Find(name) && GameObject::Find(name)->activeSelf(); }
};

TEST_F(PopupTest, APopupOpensClosesRunsItsEventsAndOpensTheNextOneAFrameLater) {
  LoadPopups();
  // C starts inactive, so its pointer is taken from the scene's own object list and not by a
  // lookup by name. The state can then be read directly before and after it opens.
  GameObject* c = nullptr;
  for (const auto& go : engine().scenes().active().objects())
    if (go->name == "C") c = go.get();
  GameObject::Find("First")->GetComponent<OpenPopup>()->OnClick();
  EXPECT_TRUE(Active("A"));
  EXPECT_FALSE(GameObject::Find("B") && GameObject::Find("B")->activeSelf());
  EXPECT_EQ(GameObject::Find("Counter")->GetComponent<Label>()->text, "ran");
  EXPECT_FALSE(c->activeSelf());  // the next popup waits for a frame and its end
  Frames(2);
  EXPECT_TRUE(c->activeSelf());
}

TEST_F(PopupTest, TheBonusPanelStaysOpenWhileAPrizeIsToBeGivenAndRefreshesTheCalendarWhenOpened) {
  LoadPopups();
  GameObject* bonus = nullptr;
  for (const auto& go : engine().scenes().active().objects())
    if (go->name == "Bonus") bonus = go.get();
  GameObject::Find("OpenBonus")->GetComponent<OpenBonusPanel>()->PublicOnClick();
  EXPECT_TRUE(bonus->activeSelf());
  // The refresh belongs to the opening click itself, so the count is 1 before any further frame.
  EXPECT_EQ(GameObject::Find("Calendar")->GetComponent<FakeCalendar>()->inits, 1);
  // While a prize is pending, a closing click does nothing at all: the panel stays open and
  // onFinished does not run. Once the flag is cleared, the same click does both.
  GameObject::Find("Wheel")->GetComponent<FakeWheel>()->pending = true;
  GameObject::Find("CloseBonus")->GetComponent<OpenBonusPanel>()->OnClick();
  EXPECT_TRUE(bonus->activeSelf());
  EXPECT_EQ(GameObject::Find("Counter")->GetComponent<Label>()->text, "");
  GameObject::Find("Wheel")->GetComponent<FakeWheel>()->pending = false;
  GameObject::Find("CloseBonus")->GetComponent<OpenBonusPanel>()->OnClick();
  EXPECT_FALSE(bonus->activeSelf());
  EXPECT_EQ(GameObject::Find("Counter")->GetComponent<Label>()->text, "finished");
}

TEST(ListShuffleTest, ShufflesUniformlyAndLeavesTinyListsAlone) {
  std::vector<int> empty;
  ListExtensions::Shuffle(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<int> one{7};
  ListExtensions::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
  // Every item lands in every place about equally often (3 items: 6 orders, each ~1/6).
  int firstPlace[3] = {0, 0, 0};
  // Each value is expected in first place 6000 / 3 = 2000 times. The allowed 200 is more than five
  // standard deviations (about 37 each), so a fair shuffle practically never fails.
  for (int i = 0; i < 6000; ++i) {
    std::vector<int> v{0, 1, 2};
    ListExtensions::Shuffle(v);
    ++firstPlace[v[0]];
    // A lost or doubled item shows in the sum: {0, 0, 2} would give 2 instead of 3.
    EXPECT_EQ(v[0] + v[1] + v[2], 3);
  }
  for (int n : firstPlace) EXPECT_NEAR(n, 2000, 200);
}

class BehavioursTest : public test::EngineTest {};

TEST_F(BehavioursTest, RowsTakeTheirPlaceAndOnlyTheFirstShowsTheWinnerMark) {
  LoadScene(R"({"objects": [{"name": "Board", "children": [
    {"name": "R0", "components": [{"type": "RecordInfo", "fields": {"index": {"ref": "Board/R0/I"}, "winner": {"ref": "Board/R0/W"}}}],
     "children": [{"name": "I", "components": [{"type": "Label"}]}, {"name": "W"}]},
    {"name": "R1", "components": [{"type": "RecordInfo", "fields": {"index": {"ref": "Board/R1/I"}, "bonus": {"ref": "Board/R1/I"},
     "winner": {"ref": "Board/R1/W"}}}], "children": [{"name": "I", "components": [{"type": "Label"}]}, {"name": "W"}]}
  ]}]})");
  Frames(1);
  Transform* board = GameObject::Find("Board")->transform();
  // Both rows are fetched by child index before anything moves; after SetPlace(0) the same indexes
  // would give the other row.
  auto* r1 = board->GetChild(1)->gameObject()->GetComponent<RecordInfo>();
  auto* r0 = board->GetChild(0)->gameObject()->GetComponent<RecordInfo>();
  // On R1 `bonus` and `index` point to one label, so the bonus text "+40" is read through `index`
  // until SetPlace() writes the place over it.
  r1->SetRecord(40, "Ann");
  EXPECT_EQ(r1->index->text, "+40");
  r1->SetPlace(0);
  EXPECT_EQ(r1->GetPlace(), 0);
  // Places count from 0 and labels from 1, so place 0 reads "1".
  EXPECT_EQ(r1->index->text, "1");
  // R1 has moved to the front and pushed R0 to sibling 1, so R0 now labels itself "2".
  r0->SetBySibling();
  EXPECT_EQ(r0->index->text, "2");
  // Both rows make the same call, and the place of each decides whether its mark shows.
  r0->SetWinner();
  r1->SetWinner();
  EXPECT_TRUE(r1->winner->activeSelf());
  EXPECT_FALSE(r0->winner->activeSelf());
}

TEST_F(BehavioursTest, ShownActionsRunOnEveryShowAndHideAndDestroyOnStartWaitsASecond) {
  LoadScene(R"({"objects": [
    {"name": "Counter", "components": [{"type": "Label", "fields": {"text": ""}}]},
    {"name": "Panel", "components": [{"type": "ActionWhenShown", "fields": {
      "myEvent": [{"target": {"ref": "Counter"}, "component": "Label", "method": "SetText", "argument": "shown"}],
      "actionWhenHidden": [{"target": {"ref": "Counter"}, "component": "Label", "method": "SetText", "argument": "hidden"}]}}]},
    {"name": "Short", "components": [{"type": "DestroyOnStart"}]}
  ]})");
  Frames(1);
  Label* counter = GameObject::Find("Counter")->GetComponent<Label>();
  // A panel that is active when the scene loads counts as shown, so its event has already run.
  EXPECT_EQ(counter->text, "shown");
  GameObject::Find("Panel")->SetActive(false);
  EXPECT_EQ(counter->text, "hidden");
  // The checks at 0.9 s and 1.1 s bracket the one-second wait.
  Seconds(0.9);
  EXPECT_NE(GameObject::Find("Short"), nullptr);
  Seconds(0.2);
  EXPECT_EQ(GameObject::Find("Short"), nullptr);
}

// A link's address: its own, else the named entry of the store settings; an unknown entry is a
// content mistake that is logged and opens nothing.
TEST_F(BehavioursTest, ALinkOpensItsOwnAddressOrTheNamedStoreSetting) {
  struct Case {
    const char* own;
    const char* setting;
    std::vector<std::string> opened;
    const char* logged;
  };
  // The expected addresses are read from the settings file itself, so the cases still hold when an
  // address in it changes.
  const auto store = StoreSettings::Load("settings/store.json");
  ASSERT_TRUE(store);
  const Case cases[] = {
      {"", "privacyPolicyUrl", {store->privacyPolicyUrl}, ""},
      {"https://example.com/own", "privacyPolicyUrl", {"https://example.com/own"}, ""},
      {"", "storePageUrl", {store->storePageUrl}, ""},
      {"", "helpUrl", {}, "has no entry \"helpUrl\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    LogCapture log;
    // The recorder stands in for the device's opener and collects the addresses. `installed` is
    // declared after it and so is destroyed first, which keeps the pointer it was given valid for
    // its whole life.
    RecordingUrlOpener urls;
    ScopedDevice<UrlOpener> installed(&urls);
    LoadScene(R"({"objects": [{"name": "Link", "components": [{"type": "OpenUrl", "fields": {"andoidURL": ")" +
              std::string(c.own) + R"(", "addressSetting": ")" + c.setting + R"("}}]}]})");
    Frames(1);
    GameObject* link = GameObject::Find("Link");
    link->GetComponent<OpenUrl>()->OnClick();
    EXPECT_EQ(urls.opened, c.opened);
    // Cases without an expected message do not require the log to be silent.
    if (*c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
    }
    // The link is removed, with a frame for that to take effect, so that the next case cannot find
    // this one under the same name.
    Destroy(link);
    Frames(1);
  }
}

}  // namespace
}  // namespace fw::game
