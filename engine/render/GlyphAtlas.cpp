/*
 * Packs the glyphs of a fixed set of codepoint ranges into one square bitmap and records where
 * each one lies and how it sits on the line. Bake does all the work and returns either a finished
 * atlas or null. After that Find and Kerning only read, so text layout looks up glyphs without
 * rasterising anything.
 */
#include "engine/render/GlyphAtlas.h"

#include <string>

#include <stb/stb_truetype.h>

#include "engine/core/Log.h"

namespace fw::render {
namespace {

constexpr int kMaxAtlasSide = 4096;
constexpr int kMaxPixelHeight = 512;

}  // namespace

const std::vector<std::pair<char32_t, char32_t>>& GlyphAtlas::Ranges() {
  static const std::vector<std::pair<char32_t, char32_t>> ranges = {
      {0x0020, 0x007E},  // ASCII
      {0x00A0, 0x00FF},  // Latin-1 (non-breaking space, « », ©, accented letters)
      {0x0400, 0x045F},  // Cyrillic incl. Ё and ё
      {0x2010, 0x2026},  // dashes, quotes, bullet, ellipsis
      {0x20BD, 0x20BD},  // rouble sign
      {0x2116, 0x2116},  // numero sign
      {0x2190, 0x2193},  // arrows
      {0xFFFD, 0xFFFD},  // replacement character for everything else
  };
  return ranges;
}

std::unique_ptr<GlyphAtlas> GlyphAtlas::Bake(std::shared_ptr<const Font> font, int pixelHeight) {
  if (!font) {
    Log::Error("GlyphAtlas: no font to bake");
    return nullptr;
  }
  if (pixelHeight < 1 || pixelHeight > kMaxPixelHeight) {
    Log::Error("GlyphAtlas: pixel height " + std::to_string(pixelHeight) + " outside 1.." +
               std::to_string(kMaxPixelHeight));
    return nullptr;
  }
  const auto& ranges = Ranges();
  std::vector<std::vector<stbtt_packedchar>> packed(ranges.size());
  std::vector<stbtt_pack_range> packRanges(ranges.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    // Both ends are included: 0x20 to 0x7E is 95 codepoints.
    const int count = static_cast<int>(ranges[i].second - ranges[i].first + 1);
    packed[i].resize(static_cast<std::size_t>(count));
    packRanges[i] = {};
    packRanges[i].font_size = static_cast<float>(pixelHeight);
    packRanges[i].first_unicode_codepoint_in_range = static_cast<int>(ranges[i].first);
    packRanges[i].num_chars = count;
    // The packer writes through this pointer, so packed[i] must not be resized from here on.
    packRanges[i].chardata_for_range = packed[i].data();
  }

  // Start small and double until everything fits, so small sizes keep small textures.
  std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
  // The sides tried are 128, 256, 512, 1024, 2048 and 4096.
  int side = 128;
  bool fitted = false;
  while (side <= kMaxAtlasSide && !fitted) {
    // Each try starts from a zeroed bitmap, so nothing remains of glyphs placed by a failed one.
    atlas->pixels_.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    stbtt_pack_context ctx;
    // Stride 0 means tightly packed rows; the padding of 1 keeps a pixel between glyphs, so
    // filtering does not pick up a neighbour.
    if (stbtt_PackBegin(&ctx, atlas->pixels_.data(), side, side, 0, 1, nullptr)) {
      stbtt_PackSetOversampling(&ctx, 1, 1);
      fitted = stbtt_PackFontRanges(&ctx, font->Data().data(), 0, packRanges.data(),
                                    static_cast<int>(packRanges.size())) != 0;
      stbtt_PackEnd(&ctx);
    }
    // Doubled only after a failure, so side still holds the fitting size when it is stored below.
    if (!fitted) side *= 2;
  }
  if (!fitted) {
    Log::Error("GlyphAtlas: glyphs of " + font->Name() + " at " + std::to_string(pixelHeight) +
               " px do not fit a " + std::to_string(kMaxAtlasSide) + " bitmap");
    return nullptr;
  }

  atlas->font_ = font;
  atlas->pixelHeight_ = pixelHeight;
  atlas->width_ = side;
  atlas->height_ = side;
  atlas->scale_ = font->ScaleForPixelHeight(static_cast<float>(pixelHeight));
  atlas->ascent_ = static_cast<float>(font->Ascent()) * atlas->scale_;
  // The font's descent is negative and the atlas keeps it positive, so LineHeight can simply add
  // it.
  atlas->descent_ = -static_cast<float>(font->Descent()) * atlas->scale_;
  atlas->lineGap_ = static_cast<float>(font->LineGap()) * atlas->scale_;
  // Turns bitmap pixels into 0..1 coordinates: in a 256 bitmap, pixel 64 becomes 0.25.
  const float inv = 1.0f / static_cast<float>(side);
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    for (std::size_t i = 0; i < packed[r].size(); ++i) {
      const char32_t cp = ranges[r].first + static_cast<char32_t>(i);
      const int index = font->GlyphIndex(cp);
      // Codepoints the font lacks would draw its "missing" box; leave them out so Find falls back.
      if (index == 0) continue;
      const stbtt_packedchar& pc = packed[r][i];
      Glyph g;
      g.glyphIndex = index;
      g.advance = pc.xadvance;
      g.x0 = pc.xoff;
      g.y0 = pc.yoff;
      g.x1 = pc.xoff2;
      g.y1 = pc.yoff2;
      g.uv0 = glm::vec2(pc.x0, pc.y0) * inv;
      g.uv1 = glm::vec2(pc.x1, pc.y1) * inv;
      atlas->glyphs_.emplace(cp, g);
    }
  }
  // The first of these the font has becomes the fallback. The pointer into glyphs_ stays valid
  // because map elements do not move and nothing is erased.
  for (char32_t cp : {char32_t{0xFFFD}, char32_t{'?'}, char32_t{' '}}) {
    auto it = atlas->glyphs_.find(cp);
    if (it != atlas->glyphs_.end()) {
      atlas->fallback_ = &it->second;
      break;
    }
  }
  return atlas;
}

const Glyph& GlyphAtlas::Find(char32_t codepoint) const {
  // Static, so the returned reference outlives the call. It has no box and no advance, so it draws
  // nothing and leaves the pen in place.
  static const Glyph kEmpty;
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  return fallback_ ? *fallback_ : kEmpty;
}

float GlyphAtlas::Kerning(const Glyph& left, const Glyph& right) const {
  // Index 0 marks the empty glyph, as Bake stores no glyph with that index.
  if (left.glyphIndex == 0 || right.glyphIndex == 0) return 0.0f;
  // Kerning comes in font units and is scaled to this atlas's pixels: -100 units at a scale of
  // 0.01 moves the pen back 1 pixel.
  return static_cast<float>(font_->KernAdvance(left.glyphIndex, right.glyphIndex)) * scale_;
}

}  // namespace fw::render
