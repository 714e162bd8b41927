// PNG files through libpng: round trips and the errors a damaged or missing file gives.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/Png.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

// Drives the PNG file writer and reader in temporary folders. Generated pixels go out and must
// come back byte for byte, then wrong sizes, bad paths and damaged files must fail. The pixels
// come from one generator whose i / 4 term matters: i * 37 alone repeats every 256 bytes, exactly
// one row of the 64-pixel image, so its rows would all be alike. With the term, row 1 starts at 64
// instead of 0.
std::vector<std::uint8_t> Pattern(int w, int h) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 37 + i / 4) & 0xFF);
  return px;
}

TEST(PngFileTest, RoundTripsRgbaExactly) {
  test::TempDir dir;
  for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 5}, std::pair{64, 17}}) {
    const auto path = dir.path() / ("img" + std::to_string(w) + ".png");
    const auto px = Pattern(w, h);
    std::string error;
    ASSERT_TRUE(Png::WriteFile(path, w, h, px, &error)) << error;
    PngImage back;
    ASSERT_TRUE(Png::ReadFile(path, back, &error)) << error;
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
    EXPECT_EQ(back.rgba, px) << "rows top to bottom, 4 bytes a pixel";
  }
}

TEST(PngFileTest, RejectsBadBuffersAndPaths) {
  test::TempDir dir;
  std::string error;
  EXPECT_FALSE(Png::WriteFile(dir.path() / "short.png", 4, 4, std::vector<std::uint8_t>(10), &error));
  // An empty buffer does match 0 x 4 pixels, so the zero width itself has to be refused.
  EXPECT_FALSE(Png::WriteFile(dir.path() / "zero.png", 0, 4, {}, &error));
  EXPECT_FALSE(Png::WriteFile("/nonexistent-dir/x.png", 1, 1, {1, 2, 3, 4}, &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
}

TEST(PngFileTest, ReportsMissingTruncatedAndForeignFiles) {
  test::TempDir dir;
  const std::string good = (dir.path() / "good.png").string();
  ASSERT_TRUE(Png::WriteFile(good, 32, 32, Pattern(32, 32), nullptr));
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  const std::string truncated = (dir.path() / "truncated.png").string();
  // The temporary stream closes at the end of the statement, so the bytes are on disk before
  // ReadFile opens the file.
  std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  const std::string text = (dir.path() / "text.png").string();
  std::ofstream(text) << "this is not a picture";

  for (const std::string& path : {std::string("/nonexistent/none.png"), truncated, text}) {
    std::string error;
    PngImage img;
    // A marker: the whole picture is 32 wide, so a width copied from the truncated file's header
    // would show.
    img.width = 7;
    EXPECT_FALSE(Png::ReadFile(path, img, &error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << "the error names the file: " << error;
    EXPECT_EQ(img.width, 7) << "a failed read leaves the output alone";
  }
}

}  // namespace
}  // namespace fw
