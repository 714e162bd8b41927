// Textures in memory (pixel addressing, wrap modes, sampling), PNG files and bytes, and the asset
// loaders for textures and sprites.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/gfx/Png.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

// Checks textures from single pixels up to loaded assets. The early tests write colours and read
// them back through GetPixel, the bilinear sampler or the raw bytes; later ones pass the same
// small texture through PNG encoding and decoding. The asset tests write pictures and sprite JSON
// into a temporary folder that serves as the Resources root, then load them by name. Colours are
// compared within one 8-bit step, since 0.5 is stored as 128 and reads back as about 0.502, while
// buffers are compared exactly.
void ExpectColorNear(const Color& a, const Color& b, float tol = 1.0f / 255.0f) {
  EXPECT_NEAR(a.r, b.r, tol);
  EXPECT_NEAR(a.g, b.g, tol);
  EXPECT_NEAR(a.b, b.b, tol);
  EXPECT_NEAR(a.a, b.a, tol);
}

// A 3x2 texture whose every pixel is distinct, so a mix-up of rows or columns shows.
Texture Distinct() {
  // Red runs 0, 0.5, 1 along a row and green is the row number; blue stays at 0.2, which is
  // exactly 51 of 255.
  Texture t(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) t.SetPixel(x, y, {x / 2.0f, static_cast<float>(y), 0.2f, 1.0f});
  return t;
}

TEST(TextureTest, PixelsAreAddressedFromTheBottomLeftAndStoredTopRowFirst) {
  Texture t = Distinct();
  ExpectColorNear(t.GetPixel(0, 0), {0, 0, 0.2f, 1});
  ExpectColorNear(t.GetPixel(2, 1), {1, 1, 0.2f, 1});
  // rgba() is the upload order: the top row (y = 1) first.
  const auto& bytes = t.rgba();
  ASSERT_EQ(bytes.size(), 3u * 2u * 4u);
  EXPECT_EQ(bytes[1], 255);        // (0, 1): green 1
  EXPECT_EQ(bytes[3 * 4 + 1], 0);  // (0, 0): green 0, first pixel of the second stored row
  // GetPixels runs bottom row first, matching SetPixels.
  std::vector<Color> all = t.GetPixels();
  ASSERT_EQ(all.size(), 6u);
  // The index is y * width + x: 2 is the end of the bottom row, 3 the start of the top one.
  ExpectColorNear(all[2], t.GetPixel(2, 0));
  ExpectColorNear(all[3], t.GetPixel(0, 1));
  Texture copy(3, 2);
  ASSERT_TRUE(copy.SetPixels(all));
  EXPECT_EQ(copy.rgba(), t.rgba());
  EXPECT_FALSE(copy.SetPixels(std::vector<Color>(5)));
}

TEST(TextureTest, OutOfRangeReadsFollowTheWrapModeAndWritesAreIgnored) {
  Texture t = Distinct();
  t.wrapMode = Texture::WrapMode::Repeat;
  ExpectColorNear(t.GetPixel(3, 0), t.GetPixel(0, 0));
  // -1 has to wrap to the last column and row, which the % operator alone does not give: -1 % 3 is
  // -1.
  ExpectColorNear(t.GetPixel(-1, -1), t.GetPixel(2, 1));
  t.wrapMode = Texture::WrapMode::Clamp;
  ExpectColorNear(t.GetPixel(10, -5), t.GetPixel(2, 0));
  // A copy, not a reference, so it keeps the old bytes whatever the two writes do.
  const std::vector<std::uint8_t> before = t.rgba();
  t.SetPixel(3, 0, Color::Black());
  t.SetPixel(0, -1, Color::Black());
  EXPECT_EQ(t.rgba(), before);
  EXPECT_EQ(Texture().GetPixel(0, 0), Color::Clear());
}

TEST(TextureTest, ChannelsAreClampedAndQuantisedToEightBits) {
  Texture t(1, 1);
  // 0.5 * 255 is 127.5, which rounds up to 128 where truncation would give 127. NaN compares false
  // with everything, so it can slip through an ordinary clamp and needs a defined result, here 0.
  t.SetPixel(0, 0, {2.0f, -1.0f, 0.5f, std::nanf("")});
  const auto& p = t.rgba();
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 128);
  EXPECT_EQ(p[3], 0);
}

TEST(TextureTest, BilinearSamplingBlendsNeighbours) {
  Texture t(2, 1);
  t.wrapMode = Texture::WrapMode::Clamp;
  t.SetPixel(0, 0, Color::Black());
  t.SetPixel(1, 0, Color::White());
  // With two pixels the centres lie at u = 0.25 and 0.75, so 0.5 is an even mix. At u = 0 the left
  // neighbour is outside the texture: Clamp makes it the black pixel again, while Repeat would
  // blend in the white one from the other end.
  ExpectColorNear(t.GetPixelBilinear(0.5f, 0.5f), {0.5f, 0.5f, 0.5f, 1});
  ExpectColorNear(t.GetPixelBilinear(0.25f, 0.5f), Color::Black());  // a pixel centre
  ExpectColorNear(t.GetPixelBilinear(0.0f, 0.5f), Color::Black());   // clamped beyond it
}

TEST(TextureTest, ApplyBumpsTheVersionTheRendererWatches) {
  Texture t(2, 2);
  const auto v = t.version();
  t.SetPixel(0, 0, Color::White());
  // Edits alone do not move the version, so a batch of SetPixel calls counts as one change once
  // Apply runs.
  EXPECT_EQ(t.version(), v);
  t.Apply();
  EXPECT_EQ(t.version(), v + 1);
}

TEST(TextureTest, PngRoundTripKeepsEveryPixelThroughFilesAndBytes) {
  test::TempDir dir;
  Texture t = Distinct();
  t.SetPixel(1, 0, {0.1f, 0.9f, 0.3f, 0.4f});  // partly transparent survives too
  const auto file = dir.path() / "distinct.png";
  std::string error;
  ASSERT_TRUE(t.SaveToFile(file, &error)) << error;

  std::shared_ptr<Texture> loaded = Texture::FromFile(file, &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->width(), 3);
  EXPECT_EQ(loaded->height(), 2);
  // Both sides are stored bytes, so the rounding of 0.1 or 0.9 happened before saving and an exact
  // match is fair.
  EXPECT_EQ(loaded->rgba(), t.rgba());
  EXPECT_EQ(loaded->name, "distinct");

  Texture fromBytes(2, 2);
  ASSERT_TRUE(fromBytes.LoadImage(t.EncodeToPNG(), &error)) << error;
  EXPECT_EQ(fromBytes.width(), 3);  // takes the image's size
  EXPECT_EQ(fromBytes.rgba(), t.rgba());
}

TEST(TextureTest, DamagedOrForeignBytesAreRejectedAndLeaveTheTextureAlone) {
  Texture t = Distinct();
  const std::vector<std::uint8_t> good = t.EncodeToPNG();
  // Keeps begin() + 40 below inside the buffer. The signature and header chunk take 8 + 25 = 33
  // bytes, so the cut falls within the next chunk's first fields.
  ASSERT_GT(good.size(), 40u);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"not a png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + 40)},
  };
  for (const Case& c : cases) {
    Texture target(1, 1, Color::White());
    std::string error;
    EXPECT_FALSE(target.LoadImage(c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(target.width(), 1) << c.what;
    ExpectColorNear(target.GetPixel(0, 0), Color::White());
  }
  std::string error;
  EXPECT_FALSE(Texture::FromFile("/nonexistent/x.png", &error));
  EXPECT_NE(error.find("/nonexistent/x.png"), std::string::npos);
}

TEST(TextureTest, EncodingRefusesABufferThatDoesNotMatchItsSize) {
  std::vector<std::uint8_t> out;
  std::string error;
  // 4x4 RGBA needs 64 bytes and gets 10.
  EXPECT_FALSE(Png::Encode(4, 4, std::vector<std::uint8_t>(10), out, &error));
  EXPECT_NE(error.find("4x4"), std::string::npos);
  EXPECT_TRUE(Texture().EncodeToPNG().empty());
}

// Assets read from a temporary assets folder.
class GfxAssetTest : public test::EngineTest {
 protected:
  // The folders come first because the streams and the PNG writer put files into them. A failed
  // ASSERT here keeps the test body from running without its atlas, whose unequal sides would
  // reveal a swapped width and height.
  void SetUp() override {
    EngineTest::SetUp();
    Resources::SetRoot(dir_.path());
    std::filesystem::create_directories(dir_.path() / "textures");
    std::filesystem::create_directories(dir_.path() / "sprites");
    Texture atlas(64, 32, Color::White());
    ASSERT_TRUE(atlas.SaveToFile(dir_.path() / "textures" / "atlas.png"));
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_.path() / rel) << text; }
  test::TempDir dir_;
};

TEST_F(GfxAssetTest, SpritesNameARegionOfATextureOrAWholePicture) {
  Write("sprites/coin.json", R"({"texture": "textures/atlas", "rect": [16, 8, 16, 8]})");
  Asset<Sprite> coin = Sprite::Find("coin");
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->name, "coin");
  ASSERT_TRUE(coin->texture);
  // The result holds two corners, not a corner and a size: x runs from 16/64 = 0.25 to (16 +
  // 16)/64 = 0.5, and y from 8/32 = 0.25 to (8 + 8)/32 = 0.5. A flipped y would give 0.5 to 0.75.
  const Vec4 uv = coin->UvRect();
  EXPECT_FLOAT_EQ(uv.x, 0.25f);
  EXPECT_FLOAT_EQ(uv.y, 0.25f);
  EXPECT_FLOAT_EQ(uv.z, 0.5f);
  EXPECT_FLOAT_EQ(uv.w, 0.5f);
  EXPECT_EQ(coin->size(), Vec2(16, 8));

  // No JSON goes with this picture, so the sprite has to be made from the PNG itself and cover all
  // of it.
  std::filesystem::copy_file(dir_.path() / "textures" / "atlas.png", dir_.path() / "sprites" / "flag.png");
  Asset<Sprite> flag = Sprite::Find("flag");
  ASSERT_TRUE(flag);
  EXPECT_EQ(flag->UvRect(), Vec4(0, 0, 1, 1));
  EXPECT_EQ(flag->size(), Vec2(64, 32));

  Write("sprites/plain.json", R"({"color": "#ff0000"})");
  Asset<Sprite> plain = Sprite::Find("plain");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->texture);
  EXPECT_EQ(plain->color, (Color{1, 0, 0, 1}));

  EXPECT_FALSE(Sprite::Find("missing"));
}

TEST_F(GfxAssetTest, BadSpriteFilesAreRejectedWithTheReason) {
  struct Case {
    const char* file;
    const char* json;
    const char* expected;
  };
  // Each row breaks one rule: 60 + 16 = 76 passes the atlas width of 64, a field is not known, the
  // texture does not exist, the JSON stops midway. The last column is text the error must contain.
  const Case cases[] = {
      {"outside", R"({"texture": "textures/atlas", "rect": [60, 0, 16, 16]})", "outside"},
      {"unknown", R"({"texture": "textures/atlas", "size": 3})", "unknown field \"size\""},
      {"notexture", R"({"texture": "textures/none"})", "textures/none"},
      {"broken", R"({"texture": )", "broken.json"},
  };
  for (const Case& c : cases) {
    Write(std::string("sprites/") + c.file + ".json", c.json);
    std::string error;
    EXPECT_FALSE(Resources::Load<Sprite>(std::string("sprites/") + c.file, &error)) << c.file;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.file << ": " << error;
  }
}

TEST_F(GfxAssetTest, TexturesLoadOnceAndAreShared) {
  Asset<Texture> a = Resources::Load<Texture>("textures/atlas");
  Asset<Texture> b = Resources::Load<Texture>("textures/atlas");
  ASSERT_TRUE(a);
  // Means something only after the check on a, since two empty assets would compare equal too.
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a->width(), 64);
}

// A chunk that claims more bytes than the file holds is refused before libpng allocates for it.
TEST(PngTest, ChunkLongerThanTheFileIsRefused) {
  std::vector<std::uint8_t> png;
  std::string error;
  ASSERT_TRUE(Png::Encode(1, 1, std::vector<std::uint8_t>(4, 255), png, &error)) << error;
  PngImage image;
  // The untouched bytes must decode first, so that the later failure can only come from the
  // inserted chunk.
  ASSERT_TRUE(Png::Decode(png.data(), png.size(), image, &error)) << error;
  // An iTXt chunk stating 2 GB, inserted before IEND (the last 12 bytes).
  const std::uint8_t chunk[] = {0x7f, 0xff, 0xff, 0xf0, 'i', 'T', 'X', 't', 0, 0, 0, 0};
  // IEND has no data: 4 bytes of length, 4 of type and 4 of checksum make the 12. The stated
  // length 0x7ffffff0 is still within PNG's limit of 2^31 - 1, so only a comparison with the bytes
  // really left can refuse it.
  png.insert(png.end() - 12, std::begin(chunk), std::end(chunk));
  EXPECT_FALSE(Png::Decode(png.data(), png.size(), image, &error));
  EXPECT_NE(error.find("claims more bytes"), std::string::npos) << error;
}

}  // namespace
}  // namespace fw
