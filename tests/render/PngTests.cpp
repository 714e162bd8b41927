// PNG files through libpng: round trips and the errors a damaged or missing file gives.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Png.h"
#include "tests/support/TestSupport.h"

namespace fw::render {
namespace {

// Writes generated pixels to a temporary directory and reads them back, then gives the writer and
// the reader input they must refuse. Pattern makes those pixels: w * h * 4 bytes that differ
// between channels, alpha included, and between neighbouring pixels, so mixed-up rows or channels
// break the comparison. Byte 7, for instance, is 259 + 1 = 260, kept as 4.
std::vector<std::uint8_t> Pattern(int w, int h) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 37 + i / 4) & 0xFF);
  return px;
}

TEST(Png, RoundTripsRgbaExactly) {
  test::TempDir dir;
  for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 5}, std::pair{64, 17}}) {
    const std::string path = (dir.path() / ("img" + std::to_string(w) + ".png")).string();
    const auto px = Pattern(w, h);
    ASSERT_TRUE(WritePng(path, w, h, px));
    Image back;
    ASSERT_TRUE(ReadPng(path, back));
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
    EXPECT_EQ(back.rgba, px) << "rows top to bottom, 4 bytes a pixel";
  }
}

TEST(Png, RejectsBadBuffersAndPaths) {
  test::TempDir dir;
  LogCapture cap;
  EXPECT_FALSE(WritePng((dir.path() / "short.png").string(), 4, 4, std::vector<std::uint8_t>(10)));
  // An empty buffer is the right size for 0 x 4, so the zero width itself must be refused.
  EXPECT_FALSE(WritePng((dir.path() / "zero.png").string(), 0, 4, {}));
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", 1, 1, {1, 2, 3, 4}));
  EXPECT_TRUE(cap.Contains("/nonexistent-dir/x.png"));
}

TEST(Png, ReportsMissingTruncatedAndForeignFiles) {
  test::TempDir dir;
  const std::string good = (dir.path() / "good.png").string();
  ASSERT_TRUE(WritePng(good, 32, 32, Pattern(32, 32)));
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  const std::string truncated = (dir.path() / "truncated.png").string();
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // ReadPng opens the file.
  std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  const std::string text = (dir.path() / "text.png").string();
  std::ofstream(text) << "this is not a picture";

  for (const std::string& path : {std::string("/nonexistent/none.png"), truncated, text}) {
    // A fresh capture for each path keeps an earlier file's message from passing the check.
    LogCapture cap;
    Image img;
    // No picture here is 7 wide, so a stray write to the width would show.
    img.width = 7;
    EXPECT_FALSE(ReadPng(path, img)) << path;
    EXPECT_TRUE(cap.Contains(path)) << "the error names the file";
    EXPECT_EQ(img.width, 7) << "a failed read leaves the output alone";
  }
}

}  // namespace
}  // namespace fw::render
