// A font baked at one pixel height into a single-channel (coverage) bitmap, with each glyph's box,
// advance and place in the bitmap. Baked once per size and kept; the renderer uploads the bitmap as
// a texture. Covers Latin with Latin-1, Cyrillic (the game's Russian texts) and common punctuation.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Font.h"

namespace fw::render {

struct Glyph {
  int glyphIndex = 0;   // in the font, for kerning
  float advance = 0.0f;  // pixels the pen moves on
  // The glyph's box relative to the pen on the baseline, pixels, Y down (y0 is above: negative).
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  glm::vec2 uv0{0.0f}, uv1{0.0f};  // top-left and bottom-right in the bitmap, 0..1, v down
  bool Visible() const { return x1 > x0 && y1 > y0; }
};

class GlyphAtlas {
 public:
  // Null with an error line if the glyphs do not fit the largest bitmap (absurd pixel heights).
  static std::unique_ptr<GlyphAtlas> Bake(std::shared_ptr<const Font> font, int pixelHeight);
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The inclusive codepoint ranges every atlas holds.
  static const std::vector<std::pair<char32_t, char32_t>>& Ranges();

  int PixelHeight() const { return pixelHeight_; }
  float Ascent() const { return ascent_; }    // pixels above the baseline
  float Descent() const { return descent_; }  // pixels below the baseline (positive)
  float LineGap() const { return lineGap_; }
  float LineHeight() const { return ascent_ + descent_ + lineGap_; }

  bool Has(char32_t codepoint) const { return glyphs_.count(codepoint) != 0; }
  // Codepoints outside the atlas draw as U+FFFD (or '?' where the font lacks it).
  const Glyph& Find(char32_t codepoint) const;
  float Kerning(const Glyph& left, const Glyph& right) const;  // pixels, added to left's advance

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }  // Width*Height, row 0 on top

 private:
  GlyphAtlas() = default;

  std::shared_ptr<const Font> font_;
  int pixelHeight_ = 0;
  float scale_ = 0.0f;
  float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;
  std::unordered_map<char32_t, Glyph> glyphs_;
  const Glyph* fallback_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace fw::render
