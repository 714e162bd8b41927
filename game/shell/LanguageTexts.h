// The game's text table in English and Russian, and the per-scene switcher of labels and sprites.
// The language is the device's (SystemLanguage); every language but Russian reads English.
// The table also translates every label as it is drawn (TextTranslator): panels are designed in
// English and a Russian player reads the table's Russian for each of their texts.
//
//   if (auto* lt = LanguageTexts::Instance.Get()) label->SetText(lt->GetText("RateText"));
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class Label;
class UiSprite;
}  // namespace fw

namespace fw::game {

struct LanguageText {
  std::string name;
  std::string english;
  std::string russian;
  static void DescribeRecord(TypeBuilder<LanguageText>& t);
};

class LanguageTexts : public Component {
 public:
  FW_COMPONENT(LanguageTexts)
  static inline Ref<LanguageTexts> Instance;

  std::vector<LanguageText> texts;
  // A data file of entries ({"texts": [{"name", "english", "russian"}, ...]}) read on creation and
  // appended to `texts`, so each subsystem keeps its own texts beside its templates.
  std::vector<std::string> textFiles;
  bool IsDebugInverseLanguages = false;
  LanguageText tempText;  // the last entry found

  // The text in the player's language; a name not in the table logs an error and yields "".
  std::string GetText(const std::string& name);
  const LanguageText* GetTextByName(const std::string& name) const;
  // True when Russian texts are shown.
  bool UsesRussian() const;
  // The text, or the name itself when the table lacks it (what a label shows rather than nothing;
  // the missing name is logged once).
  static std::string TextOr(const std::string& name);
  // Raised after the game's language changed (LanguageSwitch), so live labels relabel themselves.
  static inline Event<> OnLanguageChanged;

  void OnCreate() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<LanguageTexts>& t);
};

struct LabelLanguageInfo {
  Ref<Label> uiLabel;
  std::string russian;
  std::string english;
  static void DescribeRecord(TypeBuilder<LabelLanguageInfo>& t);
};

struct SpriteLanguageInfo {
  Ref<UiSprite> ui2dSprite;
  std::string russian;  // sprite names
  std::string english;
  static void DescribeRecord(TypeBuilder<SpriteLanguageInfo>& t);
};

class LanguageChanger : public Component {
 public:
  FW_COMPONENT(LanguageChanger)

  std::vector<SpriteLanguageInfo> spritesLanguageInfo;
  std::vector<LabelLanguageInfo> labelsLanguageInfo;
  bool IsDebugInverseLanguages = false;

  // Applies the current language to every listed label and sprite (also after a switch).
  void Apply();
  // Every live changer applies the language again (after SystemLanguage::SetOverride).
  static void ApplyAll();

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<LanguageChanger>& t);
};

// Sets the game's language (an override of the device's) and relabels what is on screen:
// bindable from a language button ("en" / "ru").
class LanguageSwitch : public Component {
 public:
  FW_COMPONENT(LanguageSwitch)
  std::string language = "en";
  void OnClick();
  static void Switch(const std::string& code);
  static void Describe(TypeBuilder<LanguageSwitch>& t);
};

// A label whose text is the table entry `key` in the current language, set when shown and again
// whenever the language changes. `format` (optional) wraps the text: "{}" stands for it.
class LocalizedLabel : public Component {
 public:
  FW_COMPONENT(LocalizedLabel)
  std::string key;
  std::string format;
  void Apply();
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<LocalizedLabel>& t);
};

}  // namespace fw::game
