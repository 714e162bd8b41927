// The stand-ins for standard-library pieces some toolchains lack: the printf-built shortest float
// text must match the library's std::to_chars wherever the latter exists.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "engine/core/Compat.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the same float through the printf-built writer and the library's std::to_chars and expects
// identical text, first for chosen edge values and then for random bit patterns. Portable and
// Library wrap the two writers around equal 64-byte buffers and turn a refusal into a marker
// string, so results compare as plain strings. The remaining tests cover a buffer that is too
// short and the bit casts the float test relies on.
std::string Portable(float value) {
  char text[64];
  char* end = fw::ShortestCharsPortable(text, text + sizeof text, value);
  // The returned pointer is one past the last character, so the text is built from a range and
  // needs no terminating zero.
  return end ? std::string(text, end) : std::string("<no room>");
}

std::string Library(float value) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("<no room>");
}

TEST(CompatTest, ShortestFloatTextMatchesToChars) {
  const float cases[] = {0.0f,
                         -0.0f,
                         1.0f,
                         -1.0f,
                         0.1f,
                         0.5f,
                         2.5f,
                         100.0f,
                         1e10f,
                         1.5e10f,
                         123456.0f,
                         1234567.0f,
                         12345678.0f,
                         1e-5f,
                         1.25e-7f,
                         0.001f,
                         3.14159265f,
                         65535.0f,
                         1e21f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::min(),
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
  for (float value : cases) EXPECT_EQ(Portable(value), Library(value)) << "value bits " << fw::BitCast<uint32_t>(value);
  // Random bit patterns reach every exponent and digit count.
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; ++i) {
    const float value = fw::BitCast<float>(static_cast<uint32_t>(rng()));
    // Random patterns include NaNs; they are left out, so the match covers finite values and
    // infinities.
    if (std::isnan(value)) continue;
    // ASSERT stops at the first mismatch instead of reporting thousands of them.
    ASSERT_EQ(Portable(value), Library(value)) << "value bits " << fw::BitCast<uint32_t>(value);
  }
}

TEST(CompatTest, ShortestFloatTextRefusesTooSmallBuffer) {
  char text[3];
  EXPECT_EQ(fw::ShortestCharsPortable(text, text + sizeof text, 123.25f), nullptr);
  EXPECT_EQ(fw::ShortestChars(text, text + sizeof text, 123.25f), nullptr);
  // "1.5" fills the three bytes exactly and must be accepted: no byte is kept back for a
  // terminator.
  char* end = fw::ShortestCharsPortable(text, text + sizeof text, 1.5f);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(text, end), "1.5");
}

TEST(CompatTest, BitCastKeepsEveryBit) {
  EXPECT_EQ(fw::BitCast<uint32_t>(-0.0f), 0x80000000u);
  EXPECT_EQ(fw::BitCast<uint32_t>(1.0f), 0x3f800000u);
  EXPECT_EQ(fw::BitCast<float>(0x40490fdbu), 3.14159274f);
}

}  // namespace
