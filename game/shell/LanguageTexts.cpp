/*
 * Builds the text table from scene entries and data files and serves it in two ways: by entry name
 * through GetText and TextOr, and by English text through the translator installed for drawn
 * labels. A language switch sets the override and then raises OnLanguageChanged, which
 * LanguageChanger and LocalizedLabel listen to while enabled. The translator and the set of names
 * already reported missing are statics shared by the whole process, so they outlive a single
 * LanguageTexts.
 */
#include "game/shell/LanguageTexts.h"

#include <cctype>
#include <set>
#include <string_view>
#include <unordered_map>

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

// The comma expression is there to run the registration during static initialisation. The reset
// drops the instance, the listeners and the language override, which would otherwise carry over
// into the next engine.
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
  // Entries gather here first, so `out` stays untouched if a later one is refused: a bad third
  // entry of five adds none.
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
// Once per engine: a new engine (a test's) reports its missing texts afresh.
[[maybe_unused]] const bool kReportedReset = (Engine::RegisterStaticReset([] { ReportedMissing().clear(); }), true);

// Together with std::equal_to<>, is_transparent lets find take a string_view without building a
// std::string. This needs equal hashes for both types, which the standard guarantees.
struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextMap = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;

// UTF-8 writes letters outside ASCII, such as Cyrillic, with bytes from 0x80 up, so those bytes
// count as letters. A text like "12:30" has none and is not reported as missing.
bool HasLetters(std::string_view text) {
  for (unsigned char c : text)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

// Every label drawn reads through this: in Russian, a text that is the English of a table entry
// shows the entry's Russian; an entry whose English holds "{}" matches texts that differ only
// there ("LEVEL {}" shows "LEVEL 12" as "УРОВЕНЬ 12"). Answers are cached, so a label shown
// again costs one lookup and no allocation. A Russian player meeting an English text the table
// lacks sees it as it is, and the text is logged once.
class TableTranslator : public TextTranslator {
 public:
  // The cache must be emptied along with the tables, since its answers, including the "no
  // translation" ones, were worked out from the old entries.
  void Rebuild(const std::vector<LanguageText>& texts, bool inverse) {
    exact_.clear();
    patterns_.clear();
    cache_.clear();
    inverse_ = inverse;
    for (const LanguageText& t : texts) {
      if (t.russian.empty() || t.english.empty()) continue;
      // Patterns stay in table order and Match takes the first that fits, so a narrower pattern
      // has to stand before a wider one.
      if (t.english.find("{}") != std::string::npos) patterns_.push_back(t);
      else exact_.emplace(t.english, t.russian);  // the first entry of a text wins
    }
  }

  // Exact entries are tried before the cache and the patterns, so "LEVEL 1" with its own entry
  // beats "LEVEL {}". The returned pointer refers to a string inside one of the maps; later
  // insertions leave it valid, but Rebuild does not.
  const std::string* Translate(std::string_view text) const override {
    if (inverse_ || !SystemLanguage::IsRussian()) return nullptr;
    if (auto it = exact_.find(text); it != exact_.end()) return &it->second;
    if (auto it = cache_.find(text); it != cache_.end()) return it->second.empty() ? nullptr : &it->second;
    std::string shown = Match(text);
    // The insert doubles as the once-only test and comes last, so texts that are translated or
    // have no letters never enter the set. The set survives a Rebuild, unlike the cache.
    if (shown.empty() && HasLetters(text) && ReportedMissing().insert(std::string(text)).second)
      Log::Error("Text With Name  " + std::string(text) + "  Dont Found");
    // A miss is stored too, as an empty string, so the patterns are not searched again for it.
    auto [it, added] = cache_.emplace(std::string(text), std::move(shown));
    return it->second.empty() ? nullptr : &it->second;
  }

 private:
  std::string Match(std::string_view text) const {
    for (const LanguageText& p : patterns_) {
      const auto at = p.english.find("{}");
      const std::string_view before(p.english.data(), at), after(p.english.data() + at + 2);
      // The size test keeps prefix and suffix from overlapping. For "A{}A" the text "A" both
      // starts and ends correctly, but 1 < 2 refuses it; otherwise the length of the middle would
      // wrap below zero.
      if (text.size() < before.size() + after.size() || !text.starts_with(before) || !text.ends_with(after)) continue;
      const std::string_view middle = text.substr(before.size(), text.size() - before.size() - after.size());
      // The gap must hold something: "LEVEL " alone does not match "LEVEL {}".
      if (middle.empty()) continue;
      const auto rat = p.russian.find("{}");
      // A Russian text without "{}" is shown whole and the matched middle is dropped.
      if (rat == std::string::npos) return p.russian;
      return p.russian.substr(0, rat) + std::string(middle) + p.russian.substr(rat + 2);
    }
    return {};
  }

  TextMap exact_;
  std::vector<LanguageText> patterns_;
  mutable TextMap cache_;  // texts met so far: their Russian, or "" for none
  bool inverse_ = false;
};

// Built on first use and kept until the program ends, so the pointer given to TextTranslator does
// not dangle when a LanguageTexts is destroyed.
TableTranslator& Translator() {
  static TableTranslator translator;
  return translator;
}

}  // namespace

void LanguageTexts::OnCreate() {
  Instance = this;
  // A refused file is logged and the remaining ones still load. File entries follow the scene's
  // own, and the first of two duplicates wins, so the scene's text takes precedence.
  for (const std::string& file : textFiles) ReadTextFile(file, texts);
  // The translator copies the table, so entries added to `texts` afterwards are found by name but
  // do not translate drawn labels.
  Translator().Rebuild(texts, IsDebugInverseLanguages);
  TextTranslator::Install(&Translator());
}

void LanguageTexts::OnDestroy() {
  // If a newer LanguageTexts has already taken over Instance, the old one leaves the translator in
  // place, as it now holds the newer table.
  if (TextTranslator::Installed() == &Translator() && Instance.Get() == this) TextTranslator::Install(nullptr);
}

bool LanguageTexts::UsesRussian() const { return SystemLanguage::IsRussian() && !IsDebugInverseLanguages; }

// Scans in order and returns the first match. The pointer leads into `texts` and is invalid once
// that vector grows.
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

// Works without a live LanguageTexts: the name is then returned just as for a missing entry. Past
// the check `lt` cannot be null, because `t` is found only through it.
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

// An empty string for the chosen language leaves that widget as it is, so an entry may cover one
// language only. The inverse flag read here is the changer's own, separate from the one on
// LanguageTexts.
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
  // The override has to be set before the event is raised, because the listeners ask
  // SystemLanguage for the language when they are called.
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
  // Catches up with any switch made while the label was disabled and not subscribed.
  Apply();
}
void LocalizedLabel::OnDisable() { LanguageTexts::OnLanguageChanged.Remove(this, &LocalizedLabel::Apply); }

void LocalizedLabel::Apply() {
  Label* label = GetComponent<Label>();
  if (!label || key.empty()) return;
  std::string text = LanguageTexts::TextOr(key);
  // The slot is searched in `format`, not in the text: "{}:" with "Score" gives "Score:". A format
  // without "{}" is ignored and the plain text is shown.
  if (auto at = format.find("{}"); at != std::string::npos) text = format.substr(0, at) + text + format.substr(at + 2);
  label->SetText(text);
}

}  // namespace fw::game
