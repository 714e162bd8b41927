// Places the glyphs of a UTF-8 string in a rect: line breaks at '\n', word wrap at spaces when the
// rect has a width (a word longer than the rect breaks between letters), and the common nine-way
// alignment of the block of lines. Pure arithmetic on a GlyphAtlas, so it is tested without GL.
// Units are those of the rect (virtual UI units, or world units for world text), Y down.
// Rebuild lays out into an existing layout and reuses its memory, so the renderer's per-frame text
// allocates nothing once its buffers have grown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/GlyphAtlas.h"
#include "engine/render/RenderFrame.h"

namespace fw::render {

struct TextLayoutOptions {
  float fontSize = 48.0f;  // the atlas is scaled by fontSize / atlas pixel height
  TextAlign align = TextAlign::TopLeft;
  bool wrap = true;        // needs rect.w > 0
  float lineSpacing = 1.0f;
};

struct PlacedGlyph {
  char32_t codepoint = 0;
  int charIndex = 0;               // among the drawn characters of the text (see Drawn)
  Rect quad;                       // where the glyph's bitmap goes
  glm::vec2 uv0{0.0f}, uv1{0.0f};  // its part of the atlas (v down)
};

struct TextLine {
  int textStart = 0;     // the line's characters (TextLayout::LineText), without the break and
  int textLength = 0;    // trailing spaces
  float x = 0.0f;        // left end after alignment
  float baseline = 0.0f;
  float width = 0.0f;    // sum of advances and kerning, trailing spaces excluded
  int firstGlyph = 0;    // range in TextLayout::glyphs (whitespace has no quad)
  int glyphCount = 0;
};

class TextLayout {
 public:
  static TextLayout Build(const GlyphAtlas& atlas, std::string_view utf8, const Rect& rect,
                          const TextLayoutOptions& options);
  void Rebuild(const GlyphAtlas& atlas, std::string_view utf8, const Rect& rect,
               const TextLayoutOptions& options);

  std::u32string_view LineText(std::size_t line) const;
  // The characters that take part in the layout: line breaks, tabs (as spaces) and everything
  // printable; other control characters are dropped.
  static bool Drawn(char32_t cp) { return cp == U'\n' || cp == U'\t' || (cp >= 0x20 && cp != 0x7F); }

  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;
  float lineHeight = 0.0f;
  Rect bounds;  // the aligned block: widest line by lines * lineHeight

 private:
  void PushLine(std::size_t start, std::size_t end);
  void WrapParagraph(const GlyphAtlas& atlas, float scale, std::size_t start, std::size_t end, float maxWidth);

  std::u32string decoded_;
  std::u32string chars_;  // the text as drawn: tabs as spaces, no control characters; lines are ranges
};

}  // namespace fw::render
