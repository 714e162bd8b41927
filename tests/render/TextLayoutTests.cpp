// Text layout on the real game font: widths from advances and kerning, line breaks, word wrap,
// nine-way alignment, and Cyrillic text.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Utf8.h"

namespace fw::render {
namespace {

// Checks the widths, breaks and quad positions of laid-out text against values derived from the
// same glyph atlas, rather than against fixed pixel widths. One atlas is baked for the whole suite
// and shared through a static pointer. The tests build layouts through Layout, at size 40 unless
// they pass another, and AdvanceSum supplies the expected width without going through the layout
// code. The rebuild test goes around Layout: it feeds one reused object a series of texts and
// compares it with a fresh build each time.
class TextLayoutTest : public ::testing::Test {
 protected:
  // release() leaves the atlas owned by a raw static pointer, which TearDownTestSuite deletes. The
  // 40 here is also Layout's default size, AdvanceSum's divisor and the reason for the scale of 1
  // in the ascent test, so all four have to change together.
  static void SetUpTestSuite() { atlas_ = GlyphAtlas::Bake(Font::Load(kDefaultFontPath), 40).release(); }
  static void TearDownTestSuite() {
    delete atlas_;
    atlas_ = nullptr;
  }
  // A fatal failure in SetUp makes googletest skip the test body, so the tests may dereference
  // atlas_ without checking it.
  void SetUp() override { ASSERT_NE(atlas_, nullptr) << "fonts-dejavu-core is a build dependency"; }

  // The default rect has zero width while wrap is on. Tests that rely on it expect text with
  // spaces to stay on one line, so zero width has to mean "no limit".
  static TextLayout Layout(const std::string& text, Rect rect = {}, TextAlign align = TextAlign::TopLeft,
                           float size = 40.0f, bool wrap = true) {
    TextLayoutOptions o;
    o.fontSize = size;
    o.align = align;
    o.wrap = wrap;
    return TextLayout::Build(*atlas_, text, rect, o);
  }
  // The width as the sum of advances and kerning pairs, computed independently of the layout.
  static float AdvanceSum(const std::u32string& s, float size = 40.0f) {
    float w = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const Glyph& g = atlas_->Find(s[i]);
      w += g.advance;
      // Kerning belongs to a pair, so the first glyph adds none: "AVA" counts three advances and
      // two pairs.
      if (i > 0) w += atlas_->Kerning(atlas_->Find(s[i - 1]), g);
    }
    // The atlas metrics are pixels at the baked height of 40; a size of 100 would multiply the sum
    // by 2.5.
    return w * size / 40.0f;
  }

  static GlyphAtlas* atlas_;
};
GlyphAtlas* TextLayoutTest::atlas_ = nullptr;

TEST_F(TextLayoutTest, LineWidthIsTheSumOfAdvancesAndKerning) {
  for (const char* text : {"Hello", "AVATAR To", "Волна 12", "WAVE"}) {
    const TextLayout l = Layout(text);
    ASSERT_EQ(l.lines.size(), 1u) << text;
    // The expected width is summed over code points, not bytes: "Волна 12" is 13 bytes but 8 glyph
    // advances.
    EXPECT_NEAR(l.lines[0].width, AdvanceSum(DecodeUtf8(text)), 1e-3f) << text;
  }
  // Glyphs advance left to right without overlapping their origins.
  const TextLayout l = Layout("abcdef");
  ASSERT_EQ(l.glyphs.size(), 6u);
  for (std::size_t i = 1; i < l.glyphs.size(); ++i) EXPECT_GT(l.glyphs[i].quad.x, l.glyphs[i - 1].quad.x);
}

TEST_F(TextLayoutTest, KerningPairsAreApplied) {
  // DejaVu kerns "AV"; without kerning the pair would be as wide as its two advances.
  const float plain = atlas_->Find(U'A').advance + atlas_->Find(U'V').advance;
  // The margin of half a pixel keeps float rounding from passing as kerning.
  EXPECT_LT(Layout("AV").lines[0].width, plain - 0.5f);
}

TEST_F(TextLayoutTest, SizeScalesEverything) {
  const TextLayout a = Layout("Score 120", {}, TextAlign::TopLeft, 40.0f);
  const TextLayout b = Layout("Score 120", {}, TextAlign::TopLeft, 100.0f);
  // 100 / 40 = 2.5. Width, line height and quad height are checked separately, because a layout
  // could scale its advances and still leave the quads at atlas size.
  EXPECT_NEAR(b.lines[0].width, a.lines[0].width * 2.5f, 1e-2f);
  EXPECT_NEAR(b.lineHeight, a.lineHeight * 2.5f, 1e-3f);
  EXPECT_NEAR(b.glyphs[0].quad.h, a.glyphs[0].quad.h * 2.5f, 1e-2f);
}

TEST_F(TextLayoutTest, NewlinesBreakLinesOneLineHeightApart) {
  const TextLayout l = Layout("first\n\nthird\r\n");
  // Three newlines make four lines: the text after the last newline counts as a line even when it
  // is empty.
  ASSERT_EQ(l.lines.size(), 4u);
  EXPECT_EQ(std::u32string(l.LineText(0)), U"first");
  EXPECT_EQ(std::u32string(l.LineText(1)), U"");
  EXPECT_EQ(std::u32string(l.LineText(2)), U"third");  // \r draws nothing
  EXPECT_EQ(std::u32string(l.LineText(3)), U"");
  for (std::size_t i = 1; i < l.lines.size(); ++i) {
    EXPECT_NEAR(l.lines[i].baseline - l.lines[i - 1].baseline, l.lineHeight, 1e-3f);
  }
  EXPECT_NEAR(l.bounds.h, 4.0f * l.lineHeight, 1e-3f);
  // Line breaks place no glyphs, so "first" takes indices 0 to 4, the empty line takes none and
  // "third" starts at 5. A glyph placed for \r would make the count below 6.
  EXPECT_EQ(l.lines[2].firstGlyph, 5);
  EXPECT_EQ(l.lines[2].glyphCount, 5);
}

TEST_F(TextLayoutTest, WrapsAtSpacesToFitTheRectWidth) {
  const float fit = AdvanceSum(U"one two");
  // The double space checks that the whole run of spaces goes at a break; dropping only one would
  // start the last line with a space.
  const TextLayout l = Layout("one two three  four", {0, 0, fit + 0.5f, 500});
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_EQ(std::u32string(l.LineText(0)), U"one two");
  EXPECT_EQ(std::u32string(l.LineText(1)), U"three");  // "three  four" is wider than "one two"; spaces at the break go
  EXPECT_EQ(std::u32string(l.LineText(2)), U"four");
  for (const TextLine& line : l.lines) EXPECT_LE(line.width, fit + 0.5f);
  // Exactly the measured width still fits on one line.
  EXPECT_EQ(Layout("one two", {0, 0, fit, 100}).lines.size(), 1u);
}

TEST_F(TextLayoutTest, WordsWiderThanTheRectBreakBetweenLetters) {
  const float four = AdvanceSum(U"abcd");
  // Ten letters in rows of four leave two. The split after "h" depends on this font, where "efgh"
  // fits the width of "abcd" but "efghi" does not, so other letters may break elsewhere.
  const TextLayout l = Layout("abcdefghij", {0, 0, four + 0.1f, 500});
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_EQ(std::u32string(l.LineText(0)), U"abcd");
  EXPECT_EQ(std::u32string(l.LineText(1)), U"efgh");
  EXPECT_EQ(std::u32string(l.LineText(2)), U"ij");
}

TEST_F(TextLayoutTest, TrailingSpacesDoNotCountAndNoWrapKeepsOneLine) {
  // Alignment places a line by its width, so counting trailing spaces would shift centred and
  // right-aligned text to the left.
  EXPECT_NEAR(Layout("ab   ").lines[0].width, AdvanceSum(U"ab"), 1e-3f);
  const TextLayout l = Layout("one two three", {0, 0, 10.0f, 100}, TextAlign::TopLeft, 40.0f, false);
  ASSERT_EQ(l.lines.size(), 1u);
  // With wrap off the line runs past the rect and reports its full width instead of being cut to
  // 10.
  EXPECT_GT(l.lines[0].width, 10.0f);
}

TEST_F(TextLayoutTest, AlignsTheBlockInTheRect) {
  // The origin is not zero and differs per axis, as do the sizes, so ignoring the origin or
  // swapping the axes fails.
  const Rect r{100.0f, 200.0f, 800.0f, 400.0f};
  struct Case {
    TextAlign align;
    int h;  // -1 left, 0 centre, 1 right
    int v;  // -1 top, 0 middle, 1 bottom
  } cases[] = {
      {TextAlign::TopLeft, -1, -1},   {TextAlign::Top, 0, -1},    {TextAlign::TopRight, 1, -1},
      {TextAlign::Left, -1, 0},       {TextAlign::Center, 0, 0},  {TextAlign::Right, 1, 0},
      {TextAlign::BottomLeft, -1, 1}, {TextAlign::Bottom, 0, 1},  {TextAlign::BottomRight, 1, 1},
  };
  for (const Case& c : cases) {
    const TextLayout l = Layout("short\nrather longer line", r, c.align);
    ASSERT_EQ(l.lines.size(), 2u);
    for (const TextLine& line : l.lines) {
      const float expectedX = c.h < 0 ? r.x : c.h == 0 ? r.x + (r.w - line.width) / 2 : r.x + r.w - line.width;
      EXPECT_NEAR(line.x, expectedX, 1e-3f) << static_cast<int>(c.align);
    }
    // Vertically the lines move as one block, so the height of the bounds counts here.
    const float expectedY = c.v < 0 ? r.y : c.v == 0 ? r.y + (r.h - l.bounds.h) / 2 : r.y + r.h - l.bounds.h;
    EXPECT_NEAR(l.bounds.y, expectedY, 1e-3f) << static_cast<int>(c.align);
    // The first glyph starts where its line does (plus its own small left bearing).
    EXPECT_NEAR(l.glyphs[0].quad.x, l.lines[0].x, 4.0f);
  }
}

TEST_F(TextLayoutTest, GlyphsSitBetweenAscentAndDescentOfTheirLine) {
  // The marks on Ё and Å reach high above the baseline and g, j, p and q hang below it, which
  // tries both limits.
  const TextLayout l = Layout("Ёжик gj\nÅpq", {0, 0, 1000, 1000});
  const float scale = 1.0f;  // size equals the atlas' pixel height
  for (const TextLine& line : l.lines) {
    for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
      const Rect& q = l.glyphs[static_cast<std::size_t>(i)].quad;
      // Y grows downwards: the ascent is subtracted from the baseline to get the top limit, and
      // the descent is a positive distance added below it.
      EXPECT_GE(q.y, line.baseline - atlas_->Ascent() * scale - 1.0f);
      EXPECT_LE(q.y + q.h, line.baseline + atlas_->Descent() * scale + 1.0f);
    }
  }
}

TEST_F(TextLayoutTest, CyrillicUsesItsOwnGlyphs) {
  const TextLayout l = Layout("Привет, мир");
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(std::u32string(l.LineText(0)), U"Привет, мир");
  ASSERT_EQ(l.glyphs.size(), 10u);  // the space has no quad
  EXPECT_EQ(l.glyphs[0].codepoint, U'П');
  // The code point stored in the layout would read 'П' even if the font had no such letter;
  // comparing glyph indices with the replacement glyph shows whether a real one was found.
  const Glyph& fallback = atlas_->Find(0xFFFD);
  for (const PlacedGlyph& g : l.glyphs) {
    EXPECT_NE(atlas_->Find(g.codepoint).glyphIndex, fallback.glyphIndex);
    EXPECT_LT(g.uv0.x, g.uv1.x);
  }
  EXPECT_NEAR(l.lines[0].width, AdvanceSum(U"Привет, мир"), 1e-3f);
}

// The renderer lays every text of a frame out into one reused layout: nothing of an earlier, longer
// text may survive into a later one, and the result must equal a fresh layout.
TEST_F(TextLayoutTest, RebuildGivesTheSameLayoutAsAFreshOne) {
  // Long text comes before short and empty text, so lines or glyphs left over from a previous
  // rebuild would show up as a wrong count.
  const struct {
    const char* text;
    Rect rect;
    TextAlign align;
  } texts[] = {
      {"a long paragraph that wraps over several lines of the rect", {0, 0, 300, 800}, TextAlign::TopLeft},
      {"ok", {50, 60, 300, 100}, TextAlign::Center},
      {"Волна 3\nвперёд", {0, 0, 1000, 200}, TextAlign::BottomRight},
      {"", {0, 0, 100, 100}, TextAlign::TopLeft},
      {"x y", {0, 0, 5, 100}, TextAlign::Top},
  };
  TextLayout reused;
  // The second pass also rebuilds the long text after the short ones, in an object that has
  // already been used.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& t : texts) {
      TextLayoutOptions o;
      o.fontSize = 40.0f;
      o.align = t.align;
      reused.Rebuild(*atlas_, t.text, t.rect, o);
      const TextLayout fresh = TextLayout::Build(*atlas_, t.text, t.rect, o);
      // The sizes are asserted because the loops below index the reused layout by the fresh one's
      // counts.
      ASSERT_EQ(reused.lines.size(), fresh.lines.size()) << t.text;
      ASSERT_EQ(reused.glyphs.size(), fresh.glyphs.size()) << t.text;
      for (std::size_t i = 0; i < fresh.lines.size(); ++i) {
        EXPECT_EQ(reused.LineText(i), fresh.LineText(i)) << t.text;
        EXPECT_FLOAT_EQ(reused.lines[i].x, fresh.lines[i].x) << t.text;
        EXPECT_FLOAT_EQ(reused.lines[i].baseline, fresh.lines[i].baseline) << t.text;
      }
      for (std::size_t i = 0; i < fresh.glyphs.size(); ++i) {
        EXPECT_EQ(reused.glyphs[i].codepoint, fresh.glyphs[i].codepoint) << t.text;
        EXPECT_FLOAT_EQ(reused.glyphs[i].quad.x, fresh.glyphs[i].quad.x) << t.text;
      }
      EXPECT_FLOAT_EQ(reused.bounds.w, fresh.bounds.w) << t.text;
    }
  }
  // An index past the last line gives empty text rather than a read out of range.
  EXPECT_TRUE(reused.LineText(99).empty());
}

TEST_F(TextLayoutTest, EmptyTextHasNoLines) {
  const TextLayout l = Layout("");
  // Empty text has no line at all, unlike text ending in a newline, which gets an empty last one.
  EXPECT_TRUE(l.lines.empty());
  EXPECT_TRUE(l.glyphs.empty());
}

}  // namespace
}  // namespace fw::render
