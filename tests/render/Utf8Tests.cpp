// UTF-8 decoding of valid text in every sequence length and of each kind of malformed input.
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Utf8.h"

namespace fw::render {
namespace {

// Runs tables of byte strings through DecodeUtf8 and compares the code points. Valid strings also
// go back through EncodeUtf8 and must give the same bytes, while malformed ones only have to
// decode to the expected replacement characters.
TEST(Utf8, DecodesEverySequenceLength) {
  struct Case {
    const char* utf8;
    std::u32string expected;
  } cases[] = {
      {"", U""},
      {"Wave 3", U"Wave 3"},
      {"\xD0\x96\xD1\x91", U"Жё"},                 // two bytes (Cyrillic)
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", U"Привет"},
      {"\xE2\x82\xAC \xE2\x80\x94", U"€ —"},       // three bytes
      {"\xF0\x9F\x98\x80", U"\U0001F600"},         // four bytes
      {"\xC2\xA0", U"\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeUtf8(c.utf8), c.expected) << c.utf8;
    EXPECT_EQ(EncodeUtf8(c.expected), c.utf8);
  }
}

// A complete but invalid sequence gives one replacement, not one per byte: the three bytes E0 80
// AF become a single R. A truncated sequence ends before the first byte that cannot continue it,
// so D0 D0 96 gives R and then Ж.
TEST(Utf8, MalformedInputBecomesReplacementCharacters) {
  const char32_t R = kReplacementChar;
  struct Case {
    std::string utf8;
    std::u32string expected;
    const char* what;
  } cases[] = {
      {"\x80", {R}, "continuation byte without a lead"},
      {"a\xD0", {U'a', R}, "truncated at the end"},
      {"\xE2\x82" "A", {R, U'A'}, "truncated before an ASCII letter, which survives"},
      {"\xD0\xD0\x96", {R, U'Ж'}, "truncated before another sequence, which survives"},
      {"\xC0\xAF", {R}, "overlong slash"},
      {"\xE0\x80\xAF", {R}, "overlong three-byte"},
      {"\xED\xA0\x80", {R}, "UTF-16 surrogate"},
      {"\xF4\x90\x80\x80", {R}, "past U+10FFFF"},
      {"\xFF" "b", {R, U'b'}, "invalid lead byte"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.utf8), c.expected) << c.what;
}

}  // namespace
}  // namespace fw::render
