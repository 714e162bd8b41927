// Loading the game font and baking glyph atlases.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"

namespace fw::render {
namespace {

// Loads the default font, bakes it at several pixel heights, and checks the metrics, the glyph
// lookup and the baked pixels. A Font comes from a path or from bytes in memory, and
// GlyphAtlas::Bake turns it and a pixel height into an atlas. Each of these gives a result that
// tests false on failure, and LogCapture is used to check what was logged about it.
TEST(Font, LoadsTheDefaultFont) {
  const auto font = Font::Load(kDefaultFontPath);
  ASSERT_TRUE(font) << "fonts-dejavu-core is a build dependency";
  EXPECT_GT(font->Ascent(), 0);
  EXPECT_LT(font->Descent(), 0);
  EXPECT_TRUE(font->HasGlyph(U'A'));
  EXPECT_TRUE(font->HasGlyph(U'Ж'));
  EXPECT_FALSE(font->HasGlyph(0x4E2D));  // DejaVu Sans has no CJK
}

TEST(Font, RejectsMissingAndBrokenFiles) {
  LogCapture cap;
  EXPECT_FALSE(Font::Load("/nonexistent/font.ttf"));
  EXPECT_TRUE(cap.Contains("/nonexistent/font.ttf"));
  EXPECT_FALSE(Font::FromMemory({}, "empty"));
  // Unlike the empty buffer above, this one has bytes but no valid font header. The second
  // argument is the name that shows up in the log message.
  EXPECT_FALSE(Font::FromMemory(std::vector<unsigned char>(64, 0xAB), "garbage"));
  EXPECT_TRUE(cap.Contains("garbage is not a TrueType font"));
}

TEST(GlyphAtlas, HoldsLatinCyrillicAndAFallback) {
  const auto atlas = GlyphAtlas::Bake(Font::Load(kDefaultFontPath), 32);
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->PixelHeight(), 32);
  // Here descent is a distance added to ascent to fill the pixel height, whereas Font::Descent is
  // below zero.
  EXPECT_NEAR(atlas->Ascent() + atlas->Descent(), 32.0f, 0.5f);
  for (char32_t cp : std::u32string(U"AZaz09!?ЁЖЯаяё«»—…№₽")) {
    ASSERT_TRUE(atlas->Has(cp)) << static_cast<unsigned>(cp);
    EXPECT_TRUE(atlas->Find(cp).Visible()) << static_cast<unsigned>(cp);
  }
  EXPECT_FALSE(atlas->Find(U' ').Visible());
  // A space has nothing to draw but must still move the pen, or words would run together.
  EXPECT_GT(atlas->Find(U' ').advance, 0.0f);
  // Outside the atlas: the replacement glyph, not an empty one.
  EXPECT_EQ(atlas->Find(0x4E2D).glyphIndex, atlas->Find(0xFFFD).glyphIndex);
  EXPECT_NE(atlas->Find(U'Ж').glyphIndex, atlas->Find(0xFFFD).glyphIndex);
}

TEST(GlyphAtlas, GlyphBitmapsHoldInkWhereTheirUvsPoint) {
  const auto atlas = GlyphAtlas::Bake(Font::Load(kDefaultFontPath), 24);
  ASSERT_TRUE(atlas);
  for (char32_t cp : std::u32string(U"HЖ")) {
    const Glyph& g = atlas->Find(cp);
    // UVs are fractions of the atlas, so multiplying by its size gives the pixel rectangle.
    const int x0 = static_cast<int>(g.uv0.x * static_cast<float>(atlas->Width()));
    const int y0 = static_cast<int>(g.uv0.y * static_cast<float>(atlas->Height()));
    const int x1 = static_cast<int>(g.uv1.x * static_cast<float>(atlas->Width()));
    const int y1 = static_cast<int>(g.uv1.y * static_cast<float>(atlas->Height()));
    // The casts above drop fractions, so each edge can lose up to a pixel; the tolerance allows
    // for that.
    EXPECT_NEAR(static_cast<float>(x1 - x0), g.x1 - g.x0, 1.01f);
    EXPECT_NEAR(static_cast<float>(y1 - y0), g.y1 - g.y0, 1.01f);
    int ink = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        // Pixels are stored row by row, and only values above 128 count, which leaves out faint
        // antialiased edges.
        ink += atlas->Pixels()[static_cast<std::size_t>(y * atlas->Width() + x)] > 128;
      }
    }
    // A blank or misplaced rectangle falls short of a sixth: a 16 by 18 box needs more than 48
    // inked pixels.
    EXPECT_GT(ink, (x1 - x0) * (y1 - y0) / 6) << static_cast<unsigned>(cp);
  }
}

TEST(GlyphAtlas, BiggerSizesGetBiggerGlyphsAndRejectsAbsurdSizes) {
  const auto font = Font::Load(kDefaultFontPath);
  const auto small = GlyphAtlas::Bake(font, 16);
  const auto big = GlyphAtlas::Bake(font, 96);
  ASSERT_TRUE(small && big);
  // Advance scales with pixel height, and 96 / 16 = 6.
  EXPECT_NEAR(big->Find(U'W').advance / small->Find(U'W').advance, 6.0f, 0.5f);
  EXPECT_GE(big->Width(), small->Width());
  // Capturing starts after the good bakes, so the three messages counted below belong to the
  // rejected calls.
  LogCapture cap;
  EXPECT_FALSE(GlyphAtlas::Bake(font, 0));
  EXPECT_FALSE(GlyphAtlas::Bake(font, 100000));
  EXPECT_FALSE(GlyphAtlas::Bake(nullptr, 16));
  EXPECT_EQ(cap.Count("GlyphAtlas:"), 3);
}

}  // namespace
}  // namespace fw::render
