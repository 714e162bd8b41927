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

class Measurer {
 public:
  Measurer(const GlyphAtlas& atlas, float scale) : atlas_(atlas), scale_(scale) {}

  // Pen advance of `next` after `prev` (0 = line start), kerning included.
  float Step(char32_t prev, char32_t next) const {
    const Glyph& g = atlas_.Find(next);
    float kern = prev ? atlas_.Kerning(atlas_.Find(prev), g) : 0.0f;
    return (kern + g.advance) * scale_;
  }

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

void TrimTrailingSpaces(std::u32string& s) {
  while (!s.empty() && s.back() == U' ') s.pop_back();
}

// Greedy wrap of one paragraph (no '\n' inside) into lines no wider than maxWidth.
void WrapParagraph(const Measurer& m, std::u32string_view para, float maxWidth,
                   std::vector<std::u32string>& out) {
  std::u32string line;
  float pen = 0.0f;
  std::size_t lastSpace = std::u32string::npos;
  for (char32_t cp : para) {
    float next = pen + m.Step(line.empty() ? 0 : line.back(), cp);
    const bool hasInk = line.find_first_not_of(U' ') != std::u32string::npos;
    if (cp != U' ' && hasInk && next > maxWidth + kFitEpsilon) {
      if (lastSpace != std::u32string::npos) {
        // Break at the last space: the word in progress moves down, the space itself is dropped.
        std::u32string rest = line.substr(lastSpace + 1);
        line.resize(lastSpace);
        TrimTrailingSpaces(line);
        out.push_back(line);
        line = std::move(rest);
      } else {
        out.push_back(line);  // a word wider than the rect breaks between letters
        line.clear();
      }
      lastSpace = std::u32string::npos;
      pen = m.Width(line);
      next = pen + m.Step(line.empty() ? 0 : line.back(), cp);
      if (!line.empty() && next > maxWidth + kFitEpsilon) {
        out.push_back(line);
        line.clear();
        pen = 0.0f;
        next = m.Step(0, cp);
      }
    }
    line.push_back(cp);
    pen = next;
    if (cp == U' ') lastSpace = line.size() - 1;
  }
  TrimTrailingSpaces(line);
  out.push_back(line);
}

}  // namespace

TextLayout TextLayout::Build(const GlyphAtlas& atlas, std::string_view utf8, const Rect& rect,
                             const TextLayoutOptions& options) {
  TextLayout layout;
  if (atlas.PixelHeight() <= 0 || options.fontSize <= 0.0f) return layout;
  const float scale = options.fontSize / static_cast<float>(atlas.PixelHeight());
  layout.lineHeight = atlas.LineHeight() * scale * options.lineSpacing;
  const Measurer measure(atlas, scale);

  const std::u32string text = DecodeUtf8(utf8);
  if (text.empty()) return layout;

  std::vector<std::u32string> lineTexts;
  std::u32string para;
  auto flush = [&] {
    if (options.wrap && rect.w > 0.0f) {
      WrapParagraph(measure, para, rect.w, lineTexts);
    } else {
      TrimTrailingSpaces(para);
      lineTexts.push_back(para);
    }
    para.clear();
  };
  for (char32_t cp : text) {
    if (cp == U'\n') {
      flush();
    } else if (cp == U'\t') {
      para.push_back(U' ');
    } else if (cp >= 0x20 && cp != 0x7F) {
      para.push_back(cp);  // other control characters (\r among them) draw nothing
    }
  }
  flush();

  const auto lineCount = static_cast<float>(lineTexts.size());
  const float blockHeight = lineCount * layout.lineHeight;
  float top = rect.y;
  switch (Vertical(options.align)) {
    case VAlign::Top: break;
    case VAlign::Middle: top = rect.y + (rect.h - blockHeight) * 0.5f; break;
    case VAlign::Bottom: top = rect.y + rect.h - blockHeight; break;
  }
  // Centre the ascent-to-descent box in each line's slot, so extra line spacing splits evenly.
  const float inkHeight = (atlas.Ascent() + atlas.Descent()) * scale;
  const float baselineInSlot = (layout.lineHeight - inkHeight) * 0.5f + atlas.Ascent() * scale;

  float minX = rect.x + rect.w;
  float maxWidth = 0.0f;
  for (std::size_t i = 0; i < lineTexts.size(); ++i) {
    TextLine line;
    line.text = std::move(lineTexts[i]);
    line.width = measure.Width(line.text);
    line.baseline = top + static_cast<float>(i) * layout.lineHeight + baselineInSlot;
    switch (Horizontal(options.align)) {
      case HAlign::Left: line.x = rect.x; break;
      case HAlign::Center: line.x = rect.x + (rect.w - line.width) * 0.5f; break;
      case HAlign::Right: line.x = rect.x + rect.w - line.width; break;
    }
    line.firstGlyph = static_cast<int>(layout.glyphs.size());
    float pen = line.x;
    char32_t prev = 0;
    for (char32_t cp : line.text) {
      const Glyph& g = atlas.Find(cp);
      if (prev) pen += atlas.Kerning(atlas.Find(prev), g) * scale;
      if (g.Visible()) {
        PlacedGlyph pg;
        pg.codepoint = cp;
        pg.quad = {pen + g.x0 * scale, line.baseline + g.y0 * scale, (g.x1 - g.x0) * scale,
                   (g.y1 - g.y0) * scale};
        pg.uv0 = g.uv0;
        pg.uv1 = g.uv1;
        layout.glyphs.push_back(pg);
      }
      pen += g.advance * scale;
      prev = cp;
    }
    line.glyphCount = static_cast<int>(layout.glyphs.size()) - line.firstGlyph;
    minX = std::min(minX, line.x);
    maxWidth = std::max(maxWidth, line.width);
    layout.lines.push_back(std::move(line));
  }
  layout.bounds = {minX, top, maxWidth, blockHeight};
  return layout;
}

}  // namespace fw::render
