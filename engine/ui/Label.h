// A text widget. The text is drawn in the widget's rect with the given font size (line height basis
// in UI units), colour and alignment; `overflow` says what happens to text that does not fit:
// ShrinkContent and ClampContent wrap at spaces within the width (the renderer shrinks or cuts),
// ResizeFreely keeps one line per line break, ResizeHeight wraps and lets the text grow downwards.
// Headless there is no font, so nothing here measures text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/gfx/TextAnchor.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/Widget.h"

namespace fw {

enum class LabelOverflow : std::uint8_t { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };

// What the player reads instead of a label's text: the game installs one that gives the text in
// the player's language. Translate returns null to keep the text as it is; a returned string must
// stay valid until the translator changes or goes. Called while the UI is collected every frame,
// so an answer already known must not allocate.
class TextTranslator {
 public:
  virtual ~TextTranslator() = default;
  virtual const std::string* Translate(std::string_view text) const = 0;
  // The installed translator stays owned by the caller; nullptr shows texts as they are.
  static void Install(const TextTranslator* translator);
  static const TextTranslator* Installed();
};

class Label : public Widget {
 public:
  FW_COMPONENT_BASE(Label, Widget)

  std::string text;
  int fontSize = 48;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  LabelOverflow overflow = LabelOverflow::ShrinkContent;
  float lineSpacing = 1.0f;

  void SetText(const std::string& value) { text = value; }
  // The text as drawn: `text` through the installed translator.
  const std::string& displayText() const;
  bool wraps() const { return overflow != LabelOverflow::ResizeFreely; }
  bool draws() const override { return true; }

  static void Describe(TypeBuilder<Label>& t);
};

}  // namespace fw

FW_ENUM_NAMES(fw::LabelOverflow, "ShrinkContent", "ClampContent", "ResizeFreely", "ResizeHeight")
