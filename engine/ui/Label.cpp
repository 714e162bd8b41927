/*
 * Holds the one translator shared by all labels and looks up each label's shown text through it.
 */
#include "engine/ui/Label.h"

#include "engine/core/Engine.h"

namespace fw {
namespace {
const TextTranslator* gTranslator = nullptr;
// Registers the reset during static initialisation, so an engine reset drops the borrowed pointer.
const bool kReset = (Engine::RegisterStaticReset([] { gTranslator = nullptr; }), true);
}  // namespace

void TextTranslator::Install(const TextTranslator* translator) { gTranslator = translator; }
const TextTranslator* TextTranslator::Installed() { return gTranslator; }

// Returns a reference into the label or the translator, so don't keep it beyond a change to
// either.
const std::string& Label::displayText() const {
  if (gTranslator && !text.empty()) {
    if (const std::string* shown = gTranslator->Translate(text)) return *shown;
  }
  return text;
}

FW_REGISTER_COMPONENT(Label)

void Label::Describe(TypeBuilder<Label>& t) {
  t.Field("text", &Label::text)
      .Field("fontSize", &Label::fontSize)
      .Field("alignment", &Label::alignment)
      .Field("overflow", &Label::overflow)
      .Field("lineSpacing", &Label::lineSpacing)
      .Method("SetText", &Label::SetText);
}

}  // namespace fw
