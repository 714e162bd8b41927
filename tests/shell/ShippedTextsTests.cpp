// Every text a player reads on the shipped scenes' panels has its Russian: a Russian player sees
// no English label, in any panel, shown or hidden. A panel added later is checked as it lands.
#include <cctype>

#include "engine/core/Trace.h"
#include "engine/device/SystemLanguage.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/shell/LanguageTexts.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

// True for "3h", false for "+250". The unsigned char matters: passing a negative char to isalpha
// is undefined, and the UTF-8 bytes of Cyrillic text would be negative where char is signed.
bool HasLatinLetters(const std::string& text) {
  for (unsigned char c : text)
    if (std::isalpha(c)) return true;
  return false;
}

class ShippedTextsTest : public test::EngineTest {
 protected:
  // The override outlasts a single check, so it is cleared here as well, even when a failed
  // assertion leaves a test before its own reset.
  void TearDown() override {
    SystemLanguage::SetOverride("");
    EngineTest::TearDown();
  }
};

// Loads each scene the engine lists, switches to Russian and looks up every label's source text in
// the installed translation table. Gaps are gathered per scene, so one run reports them all
// together.
TEST_F(ShippedTextsTest, EveryLabelOfEveryShippedSceneReadsInRussian) {
  const std::vector<std::string> scenes = engine().scenes().sceneNames();
  ASSERT_FALSE(scenes.empty());
  for (const std::string& name : scenes) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(engine().scenes().LoadSceneNow(name).ok);
    SystemLanguage::SetOverride("ru");
    Frames(1);
    std::vector<std::string> english;
    for (Scene* scene : engine().scenes().liveScenes()) {
      for (const auto& go : scene->objects()) {
        // The true argument includes inactive objects, which is how labels on closed panels get
        // checked.
        for (Label* label : go->GetComponentsInChildren<Label>(true)) {
          // Marks that are not words: single letters (a tick), units after a number.
          if (label->text.size() <= 1 || !HasLatinLetters(label->text)) continue;
          // Without an installed table every remaining label counts as untranslated, so a scene
          // that lacks its texts fails instead of passing unnoticed.
          const TextTranslator* table = TextTranslator::Installed();
          if (!table || !table->Translate(label->text))
            english.push_back(label->gameObject()->name + ": " + label->text);
        }
      }
    }
    EXPECT_TRUE(english.empty()) << "labels without Russian (add them to game/shell/tools/ui_texts.py):\n"
                                 << ::testing::PrintToString(english);
    // Back to the default, so the next scene also loads before Russian is switched on.
    SystemLanguage::SetOverride("");
  }
}

TEST_F(ShippedTextsTest, NumbersAndCountsKeepTheirPlaceInTranslatedPatterns) {
  LoadScene(
      R"({"objects": [{"name": "Texts", "components": [{"type": "LanguageTexts", "fields": {"textFiles": ["texts/ui.json"]}}]},
    {"name": "Day", "components": [{"type": "Label", "fields": {"text": "Day 12"}}]},
    {"name": "Hours", "components": [{"type": "Label", "fields": {"text": "3h"}}]},
    {"name": "Number", "components": [{"type": "Label", "fields": {"text": "+250"}}]}]})");
  Frames(1);
  auto shown = [](const char* n) { return GameObject::Find(n)->GetComponent<Label>()->displayText(); };
  EXPECT_EQ(shown("Day"), "Day 12");
  // No frame runs between the switch and the checks, so displayText must follow the language at
  // once. "Day 12" matches a pattern whose number is carried over, while "+250" has no words and
  // stays as it is.
  SystemLanguage::SetOverride("ru");
  EXPECT_EQ(shown("Day"), "День 12");
  EXPECT_EQ(shown("Hours"), "3ч");
  EXPECT_EQ(shown("Number"), "+250");
}

TEST_F(ShippedTextsTest, TheSettingsPanelsLanguageButtonsRelabelTheStartScreen) {
  Platform::Install(engine(), {});
  // Recording starts before the tap, so the language change is captured for the count at the end.
  Trace::Of()->Record(true);
  Prefs::SetInt("IsTutorial", 0);
  ASSERT_TRUE(engine().scenes().LoadSceneNow("Battle").ok);
  Frames(2);
  Label* play = nullptr;
  for (Label* l : engine().scenes().FindObject("UI Root/StartPanel")->GetComponentsInChildren<Label>())
    if (l->text == "PLAY") play = l;
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->displayText(), "PLAY");
  ASSERT_TRUE(test::TapObject("UI Root/StartPanel/SettingsButton"));
  GameObject* russian = nullptr;
  for (Scene* scene : engine().scenes().liveScenes())
    for (const auto& go : scene->objects())
      for (LanguageSwitch* s : go->GetComponentsInChildren<LanguageSwitch>())
        if (s->language == "ru") russian = s->gameObject();
  ASSERT_NE(russian, nullptr);
  ASSERT_TRUE(test::TapObject(*russian));
  EXPECT_EQ(play->displayText(), "ИГРАТЬ");
  const auto lines = Trace::Of()->LinesOf("language");
  // Exactly one line: a single tap must report a single language change.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["language"], "ru");
}

}  // namespace
}  // namespace fw::game
