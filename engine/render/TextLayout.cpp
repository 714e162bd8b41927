/*
 * Lays text out in two passes over a shared list of lines. The first decodes and filters the text
 * into chars_, splits it at line breaks and records each line as a bare range of chars_, wrapping
 * on the way if asked. The second needs the final line count to place the block vertically, then
 * gives each line its width, x and baseline and appends its glyph quads. Both passes add up
 * advance and kerning in the same way, so a line is drawn as wide as it was measured.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

#include "engine/render/Utf8.h"

namespace fw::render {
namespace {

// Tolerates rounding so text measured to exactly the rect's width is not wrapped.
constexpr float kFitEpsilon = 1e-3f;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

HAlign Horizontal(TextAlign a) {
  switch (a) {
    case TextAlign::TopLeft: case TextAlign::Left: case TextAlign::BottomLeft: return HAlign::Left;
    case TextAlign::Top: case TextAlign::Center: case TextAlign::Bottom: return HAlign::Center;
    default: return HAlign::Right;
  }
}

VAlign Vertical(TextAlign a) {
  switch (a) {
    case TextAlign::TopLeft: case TextAlign::Top: case TextAlign::TopRight: return VAlign::Top;
    case TextAlign::Left: case TextAlign::Center: case TextAlign::Right: return VAlign::Middle;
    default: return VAlign::Bottom;
  }
}

// Keeps only a reference to the atlas, so it must not outlive it.
class Measurer {
 public:
  Measurer(const GlyphAtlas& atlas, float scale) : atlas_(atlas), scale_(scale) {}

  // Pen advance of `next` after `prev` (0 = line start), kerning included.
  float Step(char32_t prev, char32_t next) const {
    const Glyph& g = atlas_.Find(next);
    float kern = prev ? atlas_.Kerning(atlas_.Find(prev), g) : 0.0f;
    return (kern + g.advance) * scale_;
  }

  // Starts with no previous character, so `s` is measured as a line of its own, without kerning
  // against whatever stood before it in the text.
  float Width(std::u32string_view s) const {
    float w = 0.0f;
    char32_t prev = 0;
    for (char32_t c : s) {
      w += Step(prev, c);
      prev = c;
    }
    return w;
  }

 private:
  const GlyphAtlas& atlas_;
  float scale_;
};

}  // namespace

TextLayout TextLayout::Build(const GlyphAtlas& atlas, std::string_view utf8, const Rect& rect,
                             const TextLayoutOptions& options) {
  TextLayout layout;
  layout.Rebuild(atlas, utf8, rect, options);
  return layout;
}

// The view points into chars_, so it is valid only until the next Rebuild or the end of the
// layout. A line past the end gives an empty view.
std::u32string_view TextLayout::LineText(std::size_t line) const {
  if (line >= lines.size()) return {};
  const TextLine& l = lines[line];
  return std::u32string_view(chars_).substr(static_cast<std::size_t>(l.textStart),
                                            static_cast<std::size_t>(l.textLength));
}

// A line of chars_[start, end) without its trailing spaces; the rest of the record comes later.
void TextLayout::PushLine(std::size_t start, std::size_t end) {
  while (end > start && chars_[end - 1] == U' ') --end;
  // A range that is empty or all spaces still adds a line, of length 0, and so keeps its height in
  // the block.
  TextLine& line = lines.emplace_back();
  line.textStart = static_cast<int>(start);
  line.textLength = static_cast<int>(end - start);
}

// Greedy wrap of one paragraph chars_[start, end) (no '\n' inside) into lines no wider than
// maxWidth.
void TextLayout::WrapParagraph(const GlyphAtlas& atlas, float scale, std::size_t start, std::size_t end,
                               float maxWidth) {
  const Measurer m(atlas, scale);
  const std::u32string_view all(chars_);
  constexpr std::size_t kNone = std::u32string::npos;
  std::size_t lineStart = start;
  float pen = 0.0f;
  std::size_t lastSpace = kNone;
  bool hasInk = false;
  for (std::size_t i = start; i < end; ++i) {
    const char32_t cp = chars_[i];
    float next = pen + m.Step(i > lineStart ? chars_[i - 1] : 0, cp);
    // Spaces never force a break, and neither does the first visible character of a line, so a
    // letter wider than the rect gets a line to itself instead of looping or leaving an empty one.
    // With advances of 10, no kerning and maxWidth 40, "aa bb" overflows at the second b (50):
    // "aa" is pushed, and the pen restarts at 10 for the b that moved down.
    if (cp != U' ' && hasInk && next > maxWidth + kFitEpsilon) {
      if (lastSpace != kNone) {
        // Break at the last space: the word in progress moves down, the space itself is dropped.
        PushLine(lineStart, lastSpace);
        lineStart = lastSpace + 1;
      } else {
        PushLine(lineStart, i);  // a word wider than the rect breaks between letters
        lineStart = i;
      }
      lastSpace = kNone;
      // What moved down is one word without spaces: it has ink exactly when it is not empty.
      hasInk = i > lineStart;
      // Measured afresh because the first character of the new line no longer has kerning before
      // it.
      pen = m.Width(all.substr(lineStart, i - lineStart));
      next = pen + m.Step(i > lineStart ? chars_[i - 1] : 0, cp);
      // The word that moved down may still have no room for this character. With advances i = 2,
      // space = 2, W = 12 and maxWidth 20, "i WW" first breaks at the space, then 12 + 12 = 24 is
      // again too wide, which gives the lines "i", "W" and "W".
      if (i > lineStart && next > maxWidth + kFitEpsilon) {
        PushLine(lineStart, i);
        lineStart = i;
        hasInk = false;
        next = m.Step(0, cp);
      }
    }
    pen = next;
    if (cp == U' ') {
      lastSpace = i;
    } else {
      hasInk = true;
    }
  }
  PushLine(lineStart, end);
}

void TextLayout::Rebuild(const GlyphAtlas& atlas, std::string_view utf8, const Rect& rect,
                         const TextLayoutOptions& options) {
  glyphs.clear();
  lines.clear();
  chars_.clear();
  lineHeight = 0.0f;
  bounds = {};
  // Guards the division below; the layout then stays empty with a lineHeight of 0. Empty text, by
  // contrast, returns after lineHeight is set.
  if (atlas.PixelHeight() <= 0 || options.fontSize <= 0.0f) return;
  const float scale = options.fontSize / static_cast<float>(atlas.PixelHeight());
  lineHeight = atlas.LineHeight() * scale * options.lineSpacing;
  const Measurer measure(atlas, scale);

  DecodeUtf8(utf8, decoded_);
  if (decoded_.empty()) return;
  // Accepts the same code points as TextLayout::Drawn, so the two have to change together.
  for (char32_t cp : decoded_) {
    if (cp == U'\n') {
      chars_.push_back(cp);
    } else if (cp == U'\t') {
      chars_.push_back(U' ');
    } else if (cp >= 0x20 && cp != 0x7F) {
      chars_.push_back(cp);  // other control characters (\r among them) draw nothing
    }
  }
  const bool wrap = options.wrap && rect.w > 0.0f;
  std::size_t para = 0;
  // Runs one step past the last character so that the end of the text closes a paragraph too:
  // "a\n" gives two lines, the second one empty.
  for (std::size_t i = 0; i <= chars_.size(); ++i) {
    if (i < chars_.size() && chars_[i] != U'\n') continue;
    if (wrap) {
      WrapParagraph(atlas, scale, para, i, rect.w);
    } else {
      PushLine(para, i);
    }
    para = i + 1;
  }

  const auto lineCount = static_cast<float>(lines.size());
  const float blockHeight = lineCount * lineHeight;
  float top = rect.y;
  switch (Vertical(options.align)) {
    case VAlign::Top: break;
    // A block taller than the rect makes this difference negative and sticks out equally above and
    // below.
    case VAlign::Middle: top = rect.y + (rect.h - blockHeight) * 0.5f; break;
    case VAlign::Bottom: top = rect.y + rect.h - blockHeight; break;
  }
  // Centre the ascent-to-descent box in each line's slot, so extra line spacing splits evenly.
  const float inkHeight = (atlas.Ascent() + atlas.Descent()) * scale;
  // With lineHeight 60 and a scaled ascent of 40 and descent of 10, the baseline lies 5 + 40 = 45
  // below the top of the slot.
  const float baselineInSlot = (lineHeight - inkHeight) * 0.5f + atlas.Ascent() * scale;

  float minX = rect.x + rect.w;
  float maxWidth = 0.0f;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    TextLine& line = lines[i];
    const std::u32string_view text = LineText(i);
    line.width = measure.Width(text);
    line.baseline = top + static_cast<float>(i) * lineHeight + baselineInSlot;
    switch (Horizontal(options.align)) {
      case HAlign::Left: line.x = rect.x; break;
      case HAlign::Center: line.x = rect.x + (rect.w - line.width) * 0.5f; break;
      case HAlign::Right: line.x = rect.x + rect.w - line.width; break;
    }
    line.firstGlyph = static_cast<int>(glyphs.size());
    float pen = line.x;
    char32_t prev = 0;
    int charIndex = line.textStart;
    for (char32_t cp : text) {
      const Glyph& g = atlas.Find(cp);
      // Has to add up as Measurer::Step does, or the glyphs drift from the width used for
      // alignment.
      if (prev) pen += atlas.Kerning(atlas.Find(prev), g) * scale;
      if (g.Visible()) {
        PlacedGlyph pg;
        pg.codepoint = cp;
        pg.charIndex = charIndex;
        pg.quad = {pen + g.x0 * scale, line.baseline + g.y0 * scale, (g.x1 - g.x0) * scale,
                   (g.y1 - g.y0) * scale};
        pg.uv0 = g.uv0;
        pg.uv1 = g.uv1;
        glyphs.push_back(pg);
      }
      // Characters without a quad still move the pen and count in charIndex, which therefore
      // indexes chars_ and not glyphs.
      pen += g.advance * scale;
      prev = cp;
      ++charIndex;
    }
    line.glyphCount = static_cast<int>(glyphs.size()) - line.firstGlyph;
    minX = std::min(minX, line.x);
    maxWidth = std::max(maxWidth, line.width);
  }
  // No line starts further left than the widest one, so minX and maxWidth fit together: centred in
  // a rect at x 0 with width 100, widths 40 and 60 start at 30 and 20, giving x 20 and width 60.
  bounds = {minX, top, maxWidth, blockHeight};
}

}  // namespace fw::render
