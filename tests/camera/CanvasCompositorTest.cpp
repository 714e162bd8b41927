// The CPU compositor and the reads of render textures: what an orthographic camera sees drawn into
// its texture (colours, depth order, culling mask, rect, the two halves of a quad meeting without
// overlap), and ReadPixels clipping rectangles that reach outside either picture.
#include <memory>

#include "engine/camera/Camera.h"
#include "engine/camera/RenderTargets.h"
#include "engine/core/Resources.h"
#include "engine/gfx/RenderTexture.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

class CanvasCompositorTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    target_ = std::make_shared<RenderTexture>(64, 64);
    Resources::Put<RenderTexture>("rendertextures/test", target_);
  }
  // A camera looking at the square from -0.5 to 0.5 around the origin, and the given sprites.
  void Scene(const std::string& sprites, const std::string& cameraExtra = "") {
    LoadScene(R"({"objects": [
      {"name": "Cam", "position": [0, 0, -1], "components": [{"type": "Camera", "fields": {"orthographic": true,
        "orthographicSize": 0.5, "nearClipPlane": 0.01, "farClipPlane": 5, "clearFlags": "SolidColor",
        "backgroundColor": "#ffffff", "cullingMask": 1, "targetTexture": "rendertextures/test")" +
              cameraExtra + R"(}}]})" + sprites + "]}");
    Frames(1);
  }
  static std::string Sprite(const std::string& name, float x, float y, float z, float size, const std::string& color,
                            int layer = 0) {
    return R"(, {"name": ")" + name + R"(", "layer": )" + std::to_string(layer) + R"(, "position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) +
           R"(], "components": [{"type": "SpriteRenderer", "fields": {"size": [)" + std::to_string(size) + ", " +
           std::to_string(size) + R"(], "color": ")" + color + R"("}}]})";
  }
  std::shared_ptr<Texture> Picture() { return RenderTargets::Capture(target_.get()); }
  static void ExpectRgb(const Texture& t, int x, int y, int r, int g, int b) {
    const Color c = t.GetPixel(x, y);
    EXPECT_NEAR(c.r * 255.0f, static_cast<float>(r), 1.5f) << x << "," << y;
    EXPECT_NEAR(c.g * 255.0f, static_cast<float>(g), 1.5f) << x << "," << y;
    EXPECT_NEAR(c.b * 255.0f, static_cast<float>(b), 1.5f) << x << "," << y;
  }

  std::shared_ptr<RenderTexture> target_;
};

TEST_F(CanvasCompositorTest, SpritesDrawFarToNearInTheCamerasMaskOnly) {
  // The nearer, half see-through blue square comes first in the file: depth decides, not order.
  Scene(Sprite("Blue", 0.25f, 0, -0.1f, 0.5f, "#0000ff80") + Sprite("Red", 0, 0, 0, 0.5f, "#ff0000") +
        Sprite("OtherLayer", -0.375f, 0.375f, -0.2f, 0.25f, "#00ff00", 9));
  std::shared_ptr<Texture> t = Picture();
  ASSERT_TRUE(t);
  ExpectRgb(*t, 20, 32, 255, 0, 0);      // red alone
  ExpectRgb(*t, 36, 32, 127, 0, 128);    // blue at half over red
  ExpectRgb(*t, 52, 32, 128, 128, 255);  // blue at half over white
  ExpectRgb(*t, 4, 60, 255, 255, 255);   // the other layer's square is not drawn
  ExpectRgb(*t, 2, 2, 255, 255, 255);
}

TEST_F(CanvasCompositorTest, TheTwoHalvesOfAQuadCoverEachPixelOnce) {
  // A half see-through square over the whole picture, turned so its diagonal crosses pixel centres.
  Scene(R"(, {"name": "Veil", "rotation": [0, 0, 90], "components": [{"type": "SpriteRenderer", "fields":
            {"size": [1.0, 1.0], "color": "#00000080"}}]})");
  std::shared_ptr<Texture> t = Picture();
  ASSERT_TRUE(t);
  int wrong = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) wrong += std::abs(t->GetPixel(x, y).r * 255.0f - 127.0f) > 1.5f ? 1 : 0;
  EXPECT_EQ(wrong, 0);
}

TEST_F(CanvasCompositorTest, TheCameraDrawsOnlyItsRect) {
  Scene(Sprite("Red", 0, 0, 0, 1.0f, "#ff0000"), R"(, "rect": [0, 0, 0.5, 1])");
  target_->texture()->Fill(Color{0, 1, 0, 1});
  std::shared_ptr<Texture> t = Picture();
  ASSERT_TRUE(t);
  ExpectRgb(*t, 10, 30, 255, 0, 0);
  ExpectRgb(*t, 50, 30, 0, 255, 0);  // right half untouched
}

TEST_F(CanvasCompositorTest, ReadPixelsKeepsThePartsInsideBothPictures) {
  Scene(Sprite("Red", -0.25f, 0, 0, 0.5f, "#ff0000"));  // left half red, 16..47 tall
  RenderTexture::SetActive(target_.get());
  const struct {
    PixelRect source;
    int dx, dy, copied;
  } cases[] = {
      {{0, 0, 64, 64}, 0, 0, 32 * 32},      // whole picture into a 32x32 texture
      {{-10, -10, 20, 20}, 0, 0, 10 * 10},  // source reaches below and left of the picture
      {{50, 50, 100, 100}, 0, 0, 14 * 14},  // source beyond the top right
      {{0, 0, 64, 64}, 20, 20, 12 * 12},    // destination runs out
      {{0, 0, 64, 64}, -40, -40, 24 * 24},  // destination before its start
      {{70, 0, 10, 10}, 0, 0, 0},           // nothing inside
  };
  for (const auto& c : cases) {
    Texture dest(32, 32, Color{0, 0, 1, 1});
    EXPECT_EQ(RenderTargets::ReadPixels(dest, c.source, c.dx, c.dy), c.copied)
        << c.source.x << "," << c.source.y << " -> " << c.dx << "," << c.dy;
  }
  Texture dest(32, 32, Color{0, 0, 1, 1});
  RenderTargets::ReadPixels(dest, {0, 16, 64, 64}, 0, 0);
  ExpectRgb(dest, 5, 5, 255, 0, 0);  // row 16 of the picture is the red square's bottom row
  RenderTexture::SetActive(nullptr);
}

}  // namespace
}  // namespace fw
