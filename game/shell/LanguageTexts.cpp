#include "game/shell/LanguageTexts.h"

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Trace.h"
#include "engine/device/SystemLanguage.h"
#include "engine/reflect/SceneLoader.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void LanguageText::DescribeRecord(TypeBuilder<LanguageText>& t) {
  t.Field("name", &LanguageText::name)
      .Field("english", &LanguageText::english)
      .Field("russian", &LanguageText::russian);
}

void LabelLanguageInfo::DescribeRecord(TypeBuilder<LabelLanguageInfo>& t) {
  t.Field("uiLabel", &LabelLanguageInfo::uiLabel)
      .Field("russian", &LabelLanguageInfo::russian)
      .Field("english", &LabelLanguageInfo::english);
}

void SpriteLanguageInfo::DescribeRecord(TypeBuilder<SpriteLanguageInfo>& t) {
  t.Field("ui2dSprite", &SpriteLanguageInfo::ui2dSprite)
      .Field("russian", &SpriteLanguageInfo::russian)
      .Field("english", &SpriteLanguageInfo::english);
}

void LanguageTexts::Describe(TypeBuilder<LanguageTexts>& t) {
  t.Field("texts", &LanguageTexts::texts)
      .Field("textFiles", &LanguageTexts::textFiles)
      .Field("IsDebugInverseLanguages", &LanguageTexts::IsDebugInverseLanguages);
}
FW_REGISTER_COMPONENT(LanguageTexts)

namespace {

const bool kReset = (Engine::RegisterStaticReset([] {
                       LanguageTexts::Instance = {};
                       LanguageTexts::OnLanguageChanged.Clear();
                       SystemLanguage::SetOverride("");
                     }),
                     true);

// A text file: {"texts": [{"name": ..., "english": ..., "russian": ...}]}. Entries that are not
// three strings are refused with the file and index, so a broken file never shows half a table.
bool ReadTextFile(const std::string& rel, std::vector<LanguageText>& out) {
  Json doc;
  LoadResult r = SceneLoader::ReadJson(Resources::Root() / rel, &doc);
  if (!r.ok) {
    Log::Error("Texts: " + r.error);
    return false;
  }
  if (!doc.is_object() || !doc.contains("texts") || !doc["texts"].is_array()) {
    Log::Error("Texts: " + rel + ": expected {\"texts\": [...]}");
    return false;
  }
  std::vector<LanguageText> read;
  const Json& list = doc["texts"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& e = list[i];
    auto isText = [&](const char* k) { return e.is_object() && e.contains(k) && e[k].is_string(); };
    if (!isText("name") || !isText("english") || !isText("russian")) {
      Log::Error("Texts: " + rel + ": texts/" + std::to_string(i) + ": expected name, english and russian as strings");
      return false;
    }
    read.push_back({e["name"], e["english"], e["russian"]});
  }
  out.insert(out.end(), read.begin(), read.end());
  return true;
}

std::set<std::string>& ReportedMissing() {
  static std::set<std::string> names;
  return names;
}

}  // namespace

void LanguageTexts::OnCreate() {
  Instance = this;
  for (const std::string& file : textFiles) ReadTextFile(file, texts);
}

bool LanguageTexts::UsesRussian() const { return SystemLanguage::IsRussian() && !IsDebugInverseLanguages; }

const LanguageText* LanguageTexts::GetTextByName(const std::string& name) const {
  for (const LanguageText& t : texts)
    if (t.name == name) return &t;
  return nullptr;
}

std::string LanguageTexts::GetText(const std::string& name) {
  const LanguageText* t = GetTextByName(name);
  if (!t) {
    Log::Error("Text With Name  " + name + "  Dont Found");
    return {};
  }
  tempText = *t;
  return UsesRussian() ? t->russian : t->english;
}

std::string LanguageTexts::TextOr(const std::string& name) {
  LanguageTexts* lt = Instance.Get();
  const LanguageText* t = lt ? lt->GetTextByName(name) : nullptr;
  if (!t) {
    if (ReportedMissing().insert(name).second) Log::Error("Text With Name  " + name + "  Dont Found");
    return name;
  }
  return lt->UsesRussian() ? t->russian : t->english;
}

void LanguageChanger::Describe(TypeBuilder<LanguageChanger>& t) {
  t.Field("spritesLanguageInfo", &LanguageChanger::spritesLanguageInfo)
      .Field("labelsLanguageInfo", &LanguageChanger::labelsLanguageInfo)
      .Field("IsDebugInverseLanguages", &LanguageChanger::IsDebugInverseLanguages)
      .Method("Apply", &LanguageChanger::Apply);
}
FW_REGISTER_COMPONENT(LanguageChanger)

void LanguageChanger::OnStart() { Apply(); }
void LanguageChanger::OnEnable() { LanguageTexts::OnLanguageChanged.Add(this, &LanguageChanger::Apply); }
void LanguageChanger::OnDisable() { LanguageTexts::OnLanguageChanged.Remove(this, &LanguageChanger::Apply); }

void LanguageChanger::Apply() {
  const bool russian = SystemLanguage::IsRussian() && !IsDebugInverseLanguages;
  for (const SpriteLanguageInfo& s : spritesLanguageInfo) {
    const std::string& name = russian ? s.russian : s.english;
    if (widgets::Present(s.ui2dSprite) && !name.empty()) widgets::SetSprite(s.ui2dSprite, name);
  }
  for (const LabelLanguageInfo& l : labelsLanguageInfo) {
    const std::string& text = russian ? l.russian : l.english;
    if (widgets::Present(l.uiLabel) && !text.empty()) widgets::SetText(l.uiLabel, text);
  }
}

void LanguageChanger::ApplyAll() { LanguageTexts::OnLanguageChanged.Invoke(); }

void LanguageSwitch::Describe(TypeBuilder<LanguageSwitch>& t) {
  t.Field("language", &LanguageSwitch::language).Method("OnClick", &LanguageSwitch::OnClick);
}
FW_REGISTER_COMPONENT(LanguageSwitch)

void LanguageSwitch::OnClick() { Switch(language); }

void LanguageSwitch::Switch(const std::string& code) {
  SystemLanguage::SetOverride(code);
  Log::Info("Language " + SystemLanguage::Current());
  Trace::Emit("language", {{"language", SystemLanguage::Current()}});
  LanguageTexts::OnLanguageChanged.Invoke();
}

void LocalizedLabel::Describe(TypeBuilder<LocalizedLabel>& t) {
  t.Field("key", &LocalizedLabel::key).Field("format", &LocalizedLabel::format).Method("Apply", &LocalizedLabel::Apply);
}
FW_REGISTER_COMPONENT(LocalizedLabel)

void LocalizedLabel::OnEnable() {
  LanguageTexts::OnLanguageChanged.Add(this, &LocalizedLabel::Apply);
  Apply();
}
void LocalizedLabel::OnDisable() { LanguageTexts::OnLanguageChanged.Remove(this, &LocalizedLabel::Apply); }

void LocalizedLabel::Apply() {
  Label* label = GetComponent<Label>();
  if (!label || key.empty()) return;
  std::string text = LanguageTexts::TextOr(key);
  if (auto at = format.find("{}"); at != std::string::npos) text = format.substr(0, at) + text + format.substr(at + 2);
  label->SetText(text);
}

}  // namespace fw::game
