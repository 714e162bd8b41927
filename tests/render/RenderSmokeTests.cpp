// Real frames through OpenGL: each test draws a known RenderFrame into a window, reads the pixels
// back and checks where colours landed. Needs a display (CTest also runs this binary under
// Xvfb); without DISPLAY every test skips.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/gfx/Png.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "tests/support/TestSupport.h"

// Sanitizer builds: the GL driver (unloaded before the leak check, so its frames have no names)
// and SDL's D-Bus connection keep a few allocations until exit. They are not ours and cannot be
// told apart by name, so this binary alone skips the leak check; the address checks stay on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace fw::render {
namespace {

struct Rgb {
  int r, g, b;
};

class RenderSmokeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    WindowSettings ws;
    ws.title = "render smoke test";
    ws.width = 270;
    ws.height = 480;
    ws.vsync = false;
    ws.msaaSamples = 0;  // exact edges make pixel checks simple
    window_ = Window::Create(ws, error_).release();
    if (!window_) return;
    renderer_ = Renderer::Create({}, error_).release();
  }
  static void TearDownTestSuite() {
    delete renderer_;
    delete window_;
    renderer_ = nullptr;
    window_ = nullptr;
  }
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY; CTest runs these under Xvfb";
    // A display is there, so failing to draw on it is a fault, not a reason to skip.
    ASSERT_NE(window_, nullptr) << error_;
    ASSERT_NE(renderer_, nullptr) << error_;
  }

  // Draws and reads back; also returns the size drawn at.
  std::vector<std::uint8_t> Render(const RenderFrame& frame) {
    size_ = window_->DrawableSize();
    renderer_->Draw(frame, size_);
    auto px = ReadFramebuffer(size_);
    window_->Present();
    return px;
  }
  Rgb At(const std::vector<std::uint8_t>& px, float fx, float fy) const {
    const int x = std::clamp(static_cast<int>(fx * static_cast<float>(size_.x)), 0, size_.x - 1);
    const int y = std::clamp(static_cast<int>(fy * static_cast<float>(size_.y)), 0, size_.y - 1);
    const std::uint8_t* p = &px[static_cast<std::size_t>((y * size_.x + x) * 4)];
    return {p[0], p[1], p[2]};
  }
  // A virtual-screen point to fractions of the window.
  glm::vec2 Frac(glm::vec2 virtualPoint) const {
    return renderer_->Screen().ToWindow(virtualPoint) / glm::vec2(size_);
  }
  Rgb AtVirtual(const std::vector<std::uint8_t>& px, glm::vec2 v) const {
    const glm::vec2 f = Frac(v);
    return At(px, f.x, f.y);
  }

  static RenderFrame BlackFrame() {
    RenderFrame f;
    f.camera.clear = ClearMode::SolidColor;
    f.camera.clearColor = {0, 0, 0, 1};
    f.light.shadows = false;
    return f;
  }

  static Window* window_;
  static Renderer* renderer_;
  static std::string error_;
  glm::ivec2 size_{0};
};
Window* RenderSmokeTest::window_ = nullptr;
Renderer* RenderSmokeTest::renderer_ = nullptr;
std::string RenderSmokeTest::error_;

::testing::AssertionResult ColourIs(Rgb c, Rgb want, int tolerance = 40) {
  if (std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
      std::abs(c.b - want.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel is (" << c.r << ", " << c.g << ", " << c.b
                                       << "), expected (" << want.r << ", " << want.g << ", "
                                       << want.b << ") within " << tolerance;
}

int Brightness(Rgb c) { return c.r + c.g + c.b; }

TEST_F(RenderSmokeTest, ABoxAppearsInTheCentreOverTheClearColour) {
  RenderFrame f = BlackFrame();
  f.camera.clearColor = {0, 0, 1, 1};
  f.camera.position = {0, 0, -5};
  MeshDraw box;
  box.world = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
  box.material.color = {1, 0, 0, 1};
  box.material.unlit = true;
  f.meshes.push_back(box);
  const auto px = Render(f);

  EXPECT_TRUE(ColourIs(At(px, 0.5f, 0.5f), {255, 0, 0}));
  for (auto [x, y] : {std::pair{0.02f, 0.02f}, std::pair{0.98f, 0.02f}, std::pair{0.02f, 0.98f},
                      std::pair{0.98f, 0.98f}}) {
    EXPECT_TRUE(ColourIs(At(px, x, y), {0, 0, 255}));
  }
  // The front face spans 2 units at distance 4 with a 60 degree vertical view: 0.433 of the half
  // height; horizontally the same in pixels.
  const float halfHeight = 0.433f * 0.5f;
  EXPECT_TRUE(ColourIs(At(px, 0.5f, 0.5f - halfHeight * 0.9f), {255, 0, 0}));
  EXPECT_TRUE(ColourIs(At(px, 0.5f, 0.5f - halfHeight * 1.1f), {0, 0, 255}));
  const float halfWidth = halfHeight * static_cast<float>(size_.y) / static_cast<float>(size_.x);
  EXPECT_TRUE(ColourIs(At(px, 0.5f + halfWidth * 0.9f, 0.5f), {255, 0, 0}));
  EXPECT_TRUE(ColourIs(At(px, 0.5f + halfWidth * 1.1f, 0.5f), {0, 0, 255}));

  const FrameStats& s = renderer_->Stats();
  EXPECT_EQ(s.meshes, 1);
  EXPECT_EQ(s.drawCalls, 1) << "solid clear, one mesh, no shadow pass, no UI";
  EXPECT_EQ(s.shadowDrawCalls, 0);
  EXPECT_EQ(s.triangles, 12);
}

TEST_F(RenderSmokeTest, ScreenshotFileHoldsTheFramebuffer) {
  RenderFrame f = BlackFrame();
  UiQuad q;
  q.rect = {0, 0, 540, 1920};
  q.color = {1, 1, 0, 1};
  f.ui.push_back(q);
  size_ = window_->DrawableSize();
  renderer_->Draw(f, size_);
  test::TempDir dir;
  const std::string path = (dir.path() / "shot.png").string();
  ASSERT_TRUE(SaveScreenshot(path, size_));
  const auto direct = ReadFramebuffer(size_);
  window_->Present();
  PngImage img;
  std::string error;
  ASSERT_TRUE(Png::ReadFile(path, img, &error)) << error;
  EXPECT_EQ(img.width, size_.x);
  EXPECT_EQ(img.height, size_.y);
  EXPECT_EQ(img.rgba, direct);
  // Rows run top to bottom in the file, left half yellow.
  EXPECT_TRUE(ColourIs(At(img.rgba, 0.25f, 0.1f), {255, 255, 0}));
  EXPECT_TRUE(ColourIs(At(img.rgba, 0.75f, 0.9f), {0, 0, 0}));
}

TEST_F(RenderSmokeTest, LightingBrightensTheSideFacingTheLight) {
  RenderFrame f = BlackFrame();
  f.camera.position = {0, 0, -4};
  f.light.direction = {1, 0, 0};  // travels to +X, so it lights the sphere's -X (left) side
  f.light.color = {1, 1, 1};
  f.light.ambient = {0.1f, 0.1f, 0.1f};
  f.light.groundAmbient = {0.1f, 0.1f, 0.1f};
  MeshDraw s;
  s.shape = BuiltinMesh::Sphere;
  s.world = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
  f.meshes.push_back(s);
  const auto px = Render(f);
  // The silhouette's radius: asin(1/4) seen through a 60 degree view, as a fraction of the width.
  const float radius = std::tan(std::asin(0.25f)) / std::tan(glm::radians(30.0f)) * 0.5f *
                       static_cast<float>(size_.y) / static_cast<float>(size_.x);
  const Rgb left = At(px, 0.5f - radius * 0.6f, 0.5f);
  const Rgb right = At(px, 0.5f + radius * 0.6f, 0.5f);
  EXPECT_GT(Brightness(left), 380);  // ambient 0.1 plus about 0.5 of direct light
  EXPECT_LT(Brightness(right), 120);
  EXPECT_GT(Brightness(right), 30) << "ambient keeps the dark side visible";
}

// With the sun off, only the ambient light is left: the sphere's top takes the sky's colour, its
// bottom the ground's, and its side (a wall's way of facing) the mean of both, so it never goes black.
TEST_F(RenderSmokeTest, AmbientLightComesFromTheSkyAboveAndTheGroundBelow) {
  RenderFrame f = BlackFrame();
  f.camera.position = {0, 0, -4};
  f.light.intensity = 0.0f;
  f.light.ambient = {0.2f, 0.4f, 0.8f};
  f.light.groundAmbient = {0.8f, 0.4f, 0.0f};
  MeshDraw s;
  s.shape = BuiltinMesh::Sphere;
  s.world = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
  f.meshes.push_back(s);
  const auto px = Render(f);
  // The silhouette's radius as a fraction of the height: asin(1/4) seen through a 60 degree view.
  const float radius = std::tan(std::asin(0.25f)) / std::tan(glm::radians(30.0f)) * 0.5f;
  const Rgb top = At(px, 0.5f, 0.5f - radius * 0.85f);
  const Rgb bottom = At(px, 0.5f, 0.5f + radius * 0.85f);
  const Rgb middle = At(px, 0.5f, 0.5f);  // faces the camera: the normal is level
  EXPECT_GT(top.b, top.r + 60) << "the sky's blue from above";
  EXPECT_GT(bottom.r, bottom.b + 60) << "the ground's warm light from below";
  EXPECT_TRUE(ColourIs(middle, {128, 102, 102}, 12)) << "a level normal gets the mean of sky and ground";
}

// A box floats above the ground with the light coming in at 45 degrees; its shadow falls 2.5 units
// to the side. The spot is dark with shadows on and as bright as open ground with them off.
TEST_F(RenderSmokeTest, ShadowMapDarkensTheGroundAndCanBeSwitchedOff) {
  RenderFrame f = BlackFrame();
  f.camera.projection = Projection::Orthographic;
  f.camera.orthoSize = 5.0f;
  f.camera.position = {0, 10, 0};
  f.camera.rotation = EulerDegrees({90, 0, 0});  // straight down, +X right, +Z up on screen
  f.light.direction = glm::normalize(glm::vec3(1, -1, 0));
  f.light.ambient = {0.2f, 0.2f, 0.2f};
  f.light.groundAmbient = {0.2f, 0.2f, 0.2f};
  f.light.shadowStrength = 1.0f;
  MeshDraw ground;
  ground.shape = BuiltinMesh::Plane;
  ground.world = glm::scale(glm::mat4(1.0f), glm::vec3(3.0f, 1.0f, 3.0f));
  f.meshes.push_back(ground);
  MeshDraw box;
  box.world = glm::translate(glm::mat4(1.0f), {0, 2.5f, 0});
  box.material.color = {1, 0, 0, 1};
  f.meshes.push_back(box);

  // World x to a window fraction; world z = 0 is the middle row.
  auto column = [&](float worldX) {
    const float aspect = static_cast<float>(size_.x) / static_cast<float>(size_.y);
    return 0.5f + worldX / (5.0f * aspect) * 0.5f;
  };
  f.light.shadows = true;
  auto px = Render(f);
  const Rgb shaded = At(px, column(2.5f), 0.5f);
  const Rgb open = At(px, column(-2.5f), 0.5f);
  EXPECT_TRUE(ColourIs(At(px, 0.5f, 0.5f), {255, 0, 0}, 80));
  EXPECT_LT(Brightness(shaded), Brightness(open) / 2) << "shadow under the box";
  EXPECT_GT(renderer_->Stats().shadowDrawCalls, 0);

  // Casters of every kind the shadow pass tells apart: a mirrored box (its winding turned), a
  // sphere, a quad seen from either side (open: both its faces cast).
  struct Caster {
    const char* name;
    BuiltinMesh shape;
    glm::mat4 world;
  };
  const glm::mat4 above = glm::translate(glm::mat4(1.0f), {0, 2.5f, 0});
  const Caster casters[] = {
      {"mirrored box", BuiltinMesh::Box, above * glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1))},
      {"sphere", BuiltinMesh::Sphere, above},
      {"quad facing up", BuiltinMesh::Quad,
       above * glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0))},
      {"quad facing down", BuiltinMesh::Quad,
       above * glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0))},
  };
  for (const Caster& c : casters) {
    RenderFrame g = f;
    g.meshes[1].shape = c.shape;
    g.meshes[1].world = c.world;
    const auto shot = Render(g);
    EXPECT_LT(Brightness(At(shot, column(2.5f), 0.5f)), Brightness(At(shot, column(-2.5f), 0.5f)) / 2)
        << "shadow of the " << c.name;
  }

  f.light.shadows = false;
  px = Render(f);
  const Rgb unshaded = At(px, column(2.5f), 0.5f);
  EXPECT_NEAR(Brightness(unshaded), Brightness(At(px, column(-2.5f), 0.5f)), 6);
  EXPECT_EQ(renderer_->Stats().shadowDrawCalls, 0);
}

TEST_F(RenderSmokeTest, UiQuadsLandWhereTheVirtualScreenPutsThem) {
  RenderFrame f = BlackFrame();
  UiQuad q;
  q.rect = {0, 0, 540, 960};  // the reference area's top-left quarter
  q.color = {0, 1, 0, 1};
  f.ui.push_back(q);
  const auto px = Render(f);
  EXPECT_TRUE(ColourIs(AtVirtual(px, {270, 480}), {0, 255, 0}));
  EXPECT_TRUE(ColourIs(AtVirtual(px, {520, 940}), {0, 255, 0}));
  EXPECT_TRUE(ColourIs(AtVirtual(px, {560, 480}), {0, 0, 0}));
  EXPECT_TRUE(ColourIs(AtVirtual(px, {270, 980}), {0, 0, 0}));
  EXPECT_TRUE(ColourIs(AtVirtual(px, {810, 1440}), {0, 0, 0}));
}

TEST_F(RenderSmokeTest, TexturesKeepTheirRowsAndUvRectsPickParts) {
  // 2x2: red, green on top; blue, white below.
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  const int tex = renderer_->CreateTexture(2, 2, rgba, {false, false, false}, "quadrants");
  ASSERT_NE(tex, 0);
  EXPECT_EQ(renderer_->FindTexture("quadrants"), tex);
  EXPECT_EQ(renderer_->TextureSize(tex), glm::ivec2(2, 2));

  RenderFrame f = BlackFrame();
  UiQuad q;
  q.rect = {0, 0, 1080, 1920};
  q.texture = tex;
  f.ui.push_back(q);
  auto px = Render(f);
  EXPECT_TRUE(ColourIs(AtVirtual(px, {270, 480}), {255, 0, 0}));
  EXPECT_TRUE(ColourIs(AtVirtual(px, {810, 480}), {0, 255, 0}));
  EXPECT_TRUE(ColourIs(AtVirtual(px, {270, 1440}), {0, 0, 255}));
  EXPECT_TRUE(ColourIs(AtVirtual(px, {810, 1440}), {255, 255, 255}));

  f.ui[0].uv = {0.5f, 0.0f, 0.5f, 0.5f};  // the top-right texel only
  px = Render(f);
  EXPECT_TRUE(ColourIs(AtVirtual(px, {100, 1800}), {0, 255, 0}));

  // A quad mesh facing the camera shows the image upright too.
  f = BlackFrame();
  f.camera.position = {0, 0, -1};
  f.camera.projection = Projection::Orthographic;
  f.camera.orthoSize = 0.5f;
  MeshDraw m;
  m.shape = BuiltinMesh::Quad;
  m.world = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
  m.material.texture = tex;
  m.material.unlit = true;
  f.meshes.push_back(m);
  px = Render(f);
  const float aspect = static_cast<float>(size_.x) / static_cast<float>(size_.y);
  const float quarter = 0.5f * 0.5f / (0.5f * aspect) * 0.5f;  // a quarter unit in window fractions
  EXPECT_TRUE(ColourIs(At(px, 0.5f - quarter, 0.25f), {255, 0, 0}));
  EXPECT_TRUE(ColourIs(At(px, 0.5f + quarter, 0.25f), {0, 255, 0}));
  EXPECT_TRUE(ColourIs(At(px, 0.5f - quarter, 0.75f), {0, 0, 255}));

  renderer_->DestroyTexture(tex);
  EXPECT_EQ(renderer_->FindTexture("quadrants"), 0);
}

TEST_F(RenderSmokeTest, FillAmountsRevealThePartTheyName) {
  struct Point {
    glm::vec2 local;  // 0..1 across the sprite, y down
    bool filled;
  };
  struct Case {
    const char* name;
    FillMethod method;
    FillOrigin origin;
    float amount;
    bool clockwise;
    std::vector<Point> points;
  } cases[] = {
      {"horizontal from left", FillMethod::Horizontal, FillOrigin::Left, 0.5f, true,
       {{{0.25f, 0.5f}, true}, {{0.75f, 0.5f}, false}}},
      {"horizontal from right", FillMethod::Horizontal, FillOrigin::Right, 0.5f, true,
       {{{0.25f, 0.5f}, false}, {{0.75f, 0.5f}, true}}},
      {"vertical from bottom", FillMethod::Vertical, FillOrigin::Bottom, 0.3f, true,
       {{{0.5f, 0.9f}, true}, {{0.5f, 0.5f}, false}}},
      {"vertical from top", FillMethod::Vertical, FillOrigin::Top, 0.3f, true,
       {{{0.5f, 0.1f}, true}, {{0.5f, 0.5f}, false}}},
      {"radial quarter clockwise from top", FillMethod::Radial360, FillOrigin::Top, 0.25f, true,
       {{{0.75f, 0.25f}, true}, {{0.25f, 0.25f}, false}, {{0.75f, 0.75f}, false}}},
      {"radial quarter counter-clockwise from top", FillMethod::Radial360, FillOrigin::Top, 0.25f, false,
       {{{0.25f, 0.25f}, true}, {{0.75f, 0.25f}, false}}},
      {"radial half clockwise from bottom", FillMethod::Radial360, FillOrigin::Bottom, 0.5f, true,
       {{{0.25f, 0.5f}, true}, {{0.75f, 0.5f}, false}}},
      {"radial three quarters from right", FillMethod::Radial360, FillOrigin::Right, 0.75f, true,
       {{{0.75f, 0.75f}, true}, {{0.25f, 0.75f}, true}, {{0.25f, 0.25f}, true}, {{0.75f, 0.25f}, false}}},
      {"radial empty", FillMethod::Radial360, FillOrigin::Top, 0.0f, true, {{{0.75f, 0.25f}, false}}},
      {"radial full", FillMethod::Radial360, FillOrigin::Top, 1.0f, true,
       {{{0.75f, 0.25f}, true}, {{0.25f, 0.25f}, true}, {{0.3f, 0.7f}, true}}},
  };
  const Rect r{140, 560, 800, 800};
  for (const Case& c : cases) {
    RenderFrame f = BlackFrame();
    UiQuad q;
    q.rect = r;
    q.fill = c.method;
    q.fillOrigin = c.origin;
    q.fillAmount = c.amount;
    q.fillClockwise = c.clockwise;
    f.ui.push_back(q);
    const auto px = Render(f);
    for (const Point& p : c.points) {
      const Rgb got = AtVirtual(px, {r.x + p.local.x * r.w, r.y + p.local.y * r.h});
      EXPECT_EQ(Brightness(got) > 600, p.filled)
          << c.name << " at (" << p.local.x << ", " << p.local.y << ")";
    }
  }
}

TEST_F(RenderSmokeTest, UiOrderClipAndTintDecideWhatShows) {
  RenderFrame f = BlackFrame();
  UiQuad red;
  red.rect = {100, 100, 600, 600};
  red.color = {1, 0, 0, 1};
  red.order = 2;
  UiQuad blue = red;
  blue.rect = {300, 300, 600, 600};
  blue.color = {0, 0, 1, 1};
  blue.order = 1;
  UiQuad clipped;
  clipped.rect = {0, 1000, 1080, 400};
  clipped.color = {0, 1, 0, 0.5f};
  clipped.clip = true;
  clipped.clipRect = {0, 1000, 540, 400};
  f.ui = {red, blue, clipped};
  const auto px = Render(f);
  EXPECT_TRUE(ColourIs(AtVirtual(px, {500, 500}), {255, 0, 0})) << "higher order on top, whatever the list order";
  EXPECT_TRUE(ColourIs(AtVirtual(px, {800, 800}), {0, 0, 255}));
  EXPECT_TRUE(ColourIs(AtVirtual(px, {270, 1200}), {0, 128, 0}, 20)) << "half alpha over black";
  EXPECT_TRUE(ColourIs(AtVirtual(px, {810, 1200}), {0, 0, 0})) << "outside the clip rect";
}

TEST_F(RenderSmokeTest, RotatedUiTurnsAroundItsCentre) {
  RenderFrame f = BlackFrame();
  UiQuad bar;
  bar.rect = {440, 560, 200, 800};  // tall, centred on (540, 960)
  bar.rotation = 90.0f;
  f.ui.push_back(bar);
  UiQuad mark;  // a small square near the bar's top
  mark.rect = {490, 560, 100, 100};
  mark.color = {1, 0, 0, 1};
  mark.rotation = 90.0f;
  f.ui.push_back(mark);
  const auto px = Render(f);
  EXPECT_TRUE(ColourIs(AtVirtual(px, {240, 960}), {255, 255, 255})) << "lying across after a quarter turn";
  EXPECT_TRUE(ColourIs(AtVirtual(px, {540, 660}), {0, 0, 0})) << "no longer standing up";
  // The mark turns around its own centre, staying where it was.
  EXPECT_TRUE(ColourIs(AtVirtual(px, {540, 610}), {255, 0, 0}));

  UiQuad turned = mark;
  turned.rect = {440, 560, 200, 800};
  turned.color = {0, 1, 0, 1};
  turned.rotation = 90.0f;
  turned.fill = FillMethod::Vertical;
  turned.fillOrigin = FillOrigin::Top;
  turned.fillAmount = 0.25f;  // the top quarter: anticlockwise, the top end turns to the left
  f.ui = {turned};
  const auto filled = Render(f);
  EXPECT_TRUE(ColourIs(AtVirtual(filled, {200, 960}), {0, 255, 0}));
  EXPECT_TRUE(ColourIs(AtVirtual(filled, {880, 960}), {0, 0, 0}));
}

TEST_F(RenderSmokeTest, UiTextDrawsInkInsideItsRectAndBatches) {
  RenderFrame f = BlackFrame();
  for (int i = 0; i < 3; ++i) {
    UiQuad q;
    q.rect = {10.0f + 30.0f * static_cast<float>(i), 1800, 20, 20};
    q.color = {0.2f, 0.2f, 0.2f, 1};
    f.ui.push_back(q);
  }
  UiText t;
  t.text = "ЖЖЖ";
  t.rect = {0, 600, 1080, 400};
  t.fontSize = 300;
  t.align = TextAlign::Center;
  f.uiTexts.push_back(t);
  const auto px = Render(f);
  int inside = 0, outside = 0;
  for (int y = 0; y < size_.y; y += 2) {
    for (int x = 0; x < size_.x; x += 2) {
      const std::uint8_t* p = &px[static_cast<std::size_t>((y * size_.x + x) * 4)];
      if (p[0] < 200) continue;
      const glm::vec2 v = renderer_->Screen().ToVirtual({static_cast<float>(x), static_cast<float>(y)});
      (t.rect.Contains(v) ? inside : outside)++;
    }
  }
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
  const FrameStats& s = renderer_->Stats();
  EXPECT_EQ(s.glyphs, 3);
  EXPECT_EQ(s.uiDrawCalls, 2) << "three untextured quads share one call, the text takes another";

  const TextLayout l = renderer_->LayoutUiText(t);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_NEAR(l.lines[0].x + l.lines[0].width / 2, 540.0f, 1.0f);
}

TEST_F(RenderSmokeTest, EffectsAndWorldTextDrawInFrontOfTheCamera) {
  RenderFrame f = BlackFrame();
  f.camera.position = {0, 0, -5};
  Billboard b;
  b.position = {-1.5f, 0, 0};
  b.size = 1.0f;
  b.color = {1, 1, 0, 1};
  b.texture = 0;  // soft dot: solid in its middle
  f.particles.push_back(b);
  const RibbonPoint strip[] = {{{0.5f, -1, 0}, 0.4f, {0, 1, 1, 1}}, {{0.5f, 1, 0}, 0.4f, {0, 1, 1, 1}}};
  f.AddRibbon(strip);
  WorldText w;
  w.text = "WWW";
  w.position = {0, 1.5f, 0};
  w.size = 0.8f;
  w.color = {1, 0, 1, 1};
  f.worldTexts.push_back(w);
  const auto px = Render(f);
  auto project = [&](glm::vec3 p) {
    const float aspect = static_cast<float>(size_.x) / static_cast<float>(size_.y);
    const glm::vec4 c = f.camera.ProjectionMatrix(aspect) * f.camera.ViewMatrix() * glm::vec4(p, 1.0f);
    return glm::vec2(c.x / c.w * 0.5f + 0.5f, 0.5f - c.y / c.w * 0.5f);
  };
  const glm::vec2 dotAt = project(b.position);
  EXPECT_TRUE(ColourIs(At(px, dotAt.x, dotAt.y), {255, 255, 0}, 60));
  const glm::vec2 ribbonAt = project({0.5f, 0, 0});
  EXPECT_TRUE(ColourIs(At(px, ribbonAt.x, ribbonAt.y), {0, 255, 255}, 30));
  const glm::vec2 between = project({-0.5f, 0, 0});
  EXPECT_TRUE(ColourIs(At(px, between.x, between.y), {0, 0, 0}));
  int magenta = 0;
  const glm::vec2 textAt = project(w.position);
  for (int dy = -20; dy <= 20; ++dy) {
    for (int dx = -40; dx <= 40; ++dx) {
      const Rgb c = At(px, textAt.x + static_cast<float>(dx) / static_cast<float>(size_.x),
                       textAt.y + static_cast<float>(dy) / static_cast<float>(size_.y));
      magenta += c.r > 150 && c.g < 80 && c.b > 150;
    }
  }
  EXPECT_GT(magenta, 40) << "world text centred on its position";
  EXPECT_EQ(renderer_->Stats().glyphs, 3);
}

TEST_F(RenderSmokeTest, SkyGradesFromBottomToTop) {
  RenderFrame f;
  f.light.shadows = false;
  f.camera.position = {0, 1, 0};
  f.camera.fovY = 90.0f;
  f.camera.skyTop = {0, 0, 1};
  f.camera.skyHorizon = {1, 1, 1};
  f.camera.skyBottom = {0, 1, 0};
  const auto px = Render(f);
  const Rgb top = At(px, 0.5f, 0.01f);
  const Rgb middle = At(px, 0.5f, 0.5f);
  const Rgb bottom = At(px, 0.5f, 0.99f);
  EXPECT_GT(top.b, top.r + 60) << "towards the top colour";
  EXPECT_TRUE(ColourIs(middle, {255, 255, 255}, 20));
  EXPECT_GT(bottom.g, bottom.r + 60) << "towards the bottom colour";

  // The sky fills in behind what is drawn, near or as far as the far plane allows, and under
  // see-through things.
  struct Thing {
    float z;
    float alpha;
  };
  for (const Thing t : {Thing{3.0f, 1.0f}, Thing{900.0f, 1.0f}, Thing{3.0f, 0.5f}}) {
    RenderFrame g = f;
    MeshDraw d;
    d.world =
        glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, t.z)) * glm::scale(glm::mat4(1.0f), glm::vec3(t.z * 0.2f));
    d.material.color = {1, 0, 0, t.alpha};
    d.material.unlit = true;
    g.meshes.push_back(d);
    const auto shot = Render(g);
    if (t.alpha == 1.0f) {
      EXPECT_TRUE(ColourIs(At(shot, 0.5f, 0.5f), {255, 0, 0}, 20)) << "an opaque box at " << t.z;
    } else {
      EXPECT_TRUE(ColourIs(At(shot, 0.5f, 0.5f), {255, 128, 128}, 20)) << "half see-through over the white horizon";
    }
    EXPECT_GT(At(shot, 0.5f, 0.01f).b, At(shot, 0.5f, 0.01f).r + 60) << "the sky around it";
  }
}

// Draws of one mesh, texture and handedness share one instanced call, yet each keeps its own place
// and colour; what lies outside the view is not drawn.
TEST_F(RenderSmokeTest, OneMeshDrawsInOneCallWithEachInstanceItsOwn) {
  RenderFrame f = BlackFrame();
  f.camera.position = {0, 0, -6};
  const struct {
    float x;
    glm::vec4 color;
    bool mirrored;
  } boxes[] = {{-1.5f, {1, 0, 0, 1}, false}, {0.0f, {0, 1, 0, 1}, true}, {1.5f, {0, 0, 1, 1}, false}};
  for (const auto& b : boxes) {
    MeshDraw d;
    d.world = glm::translate(glm::mat4(1.0f), glm::vec3(b.x, 0, 0)) *
              glm::scale(glm::mat4(1.0f), glm::vec3(b.mirrored ? -1.0f : 1.0f, 1.0f, 1.0f));
    d.material.color = b.color;
    d.material.unlit = true;
    f.meshes.push_back(d);
  }
  MeshDraw behind;  // behind the camera
  behind.world = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -20));
  f.meshes.push_back(behind);
  const auto px = Render(f);
  const FrameStats& s = renderer_->Stats();
  EXPECT_EQ(s.drawCalls, 2) << "the two plain boxes share a call, the mirrored one (its winding turns) has its own";
  EXPECT_EQ(s.meshes, 3);
  EXPECT_EQ(s.culled, 1);
  auto project = [&](float x) {
    const float aspect = static_cast<float>(size_.x) / static_cast<float>(size_.y);
    const glm::vec4 c = f.camera.ProjectionMatrix(aspect) * f.camera.ViewMatrix() * glm::vec4(x, 0, -0.5f, 1.0f);
    return 0.5f + 0.5f * c.x / c.w;
  };
  // The mirrored box still shows its front faces, not its inside.
  EXPECT_TRUE(ColourIs(At(px, project(-1.5f), 0.5f), {255, 0, 0}));
  EXPECT_TRUE(ColourIs(At(px, project(0.0f), 0.5f), {0, 255, 0}));
  EXPECT_TRUE(ColourIs(At(px, project(1.5f), 0.5f), {0, 0, 255}));
}

TEST_F(RenderSmokeTest, ASphereSmallOnScreenDrawsWithFewerTriangles) {
  const int full = MeshBuilder::Sphere().TriangleCount();
  const int coarse = MeshBuilder::BuiltinCoarse(BuiltinMesh::Sphere).TriangleCount();
  const int tiny = MeshBuilder::BuiltinTiny(BuiltinMesh::Sphere).TriangleCount();
  ASSERT_LT(coarse, full);
  ASSERT_LT(tiny, coarse);
  struct Case {
    float pixels;  // across on screen (the bounds' diagonal)
    int triangles;
  };
  // A unit sphere near the camera fills much of the view; far off it is a few pixels across.
  const float pixelsPerRadian = static_cast<float>(window_->DrawableSize().y) / (2.0f * std::tan(glm::radians(30.0f)));
  for (const Case c : {Case{400.0f, full}, Case{44.0f, full}, Case{30.0f, coarse}, Case{10.0f, tiny}}) {
    RenderFrame f = BlackFrame();
    f.camera.fovY = 60.0f;
    f.camera.position = {0, 0, -std::sqrt(3.0f) * pixelsPerRadian / c.pixels};
    MeshDraw d;
    d.shape = BuiltinMesh::Sphere;
    d.material.color = {1, 1, 1, 1};
    d.material.unlit = true;
    f.meshes.push_back(d);
    const auto px = Render(f);
    EXPECT_EQ(renderer_->Stats().triangles, c.triangles) << c.pixels << " pixels across";
    EXPECT_TRUE(ColourIs(At(px, 0.5f, 0.5f), {255, 255, 255})) << "drawn either way, " << c.pixels << " pixels across";
  }
}

// A shape whose smaller stand-in has the same geometry (a box) is one mesh at every size: near and
// far boxes share a call, while near and far spheres (two meshes) take one each.
TEST_F(RenderSmokeTest, ShapesOfOneGeometryShareACallAtAnySize) {
  for (const auto& [shape, calls] : {std::pair{BuiltinMesh::Box, 1}, std::pair{BuiltinMesh::Sphere, 2}}) {
    RenderFrame f = BlackFrame();
    f.camera.position = {0, 0, -4};
    for (const glm::vec3 at : {glm::vec3(-1.5f, 0, 0), glm::vec3(40, 0, 400)}) {
      MeshDraw d;
      d.shape = shape;
      d.world = glm::translate(glm::mat4(1.0f), at);
      d.material.unlit = true;
      f.meshes.push_back(d);
    }
    Render(f);
    EXPECT_EQ(renderer_->Stats().drawCalls, calls) << "shape " << static_cast<int>(shape);
    EXPECT_EQ(renderer_->Stats().culled, 0);
  }
}

TEST_F(RenderSmokeTest, ModelsFromDataDrawAndUnknownIdsAreSkipped) {
  MeshData tri;
  tri.vertices = {{{-1, -1, 0}, {0, 0, -1}, {0, 0}}, {{0, 1, 0}, {0, 0, -1}, {0.5f, 1}}, {{1, -1, 0}, {0, 0, -1}, {1, 0}}};
  tri.indices = {0, 1, 2};
  tri.bounds = MeshBuilder::ComputeBounds(tri.vertices);
  const int id = renderer_->CreateMesh(tri, "triangle");
  ASSERT_NE(id, 0);
  EXPECT_EQ(renderer_->FindMesh("triangle"), id);
  {
    LogCapture cap;
    MeshData broken = tri;
    broken.indices = {0, 1, 7};
    EXPECT_EQ(renderer_->CreateMesh(broken, "broken"), 0);
    EXPECT_TRUE(cap.Contains("broken"));
  }

  RenderFrame f = BlackFrame();
  f.camera.position = {0, 0, -3};
  MeshDraw d;
  d.model = id;
  d.material.color = {1, 1, 1, 1};
  d.material.unlit = true;
  f.meshes.push_back(d);
  MeshDraw missing = d;
  missing.model = 12345;
  f.meshes.push_back(missing);
  LogCapture cap;
  auto px = Render(f);
  EXPECT_TRUE(ColourIs(At(px, 0.5f, 0.55f), {255, 255, 255}));
  EXPECT_EQ(renderer_->Stats().meshes, 1);
  EXPECT_EQ(cap.Count("unknown mesh id 12345"), 1);
  Render(f);
  EXPECT_EQ(cap.Count("unknown mesh id 12345"), 1) << "warned once, not every frame";
  renderer_->DestroyMesh(id);
  EXPECT_EQ(renderer_->FindMesh("triangle"), 0);
}

TEST_F(RenderSmokeTest, FullscreenToggleCoversTheDisplayAndComesBack) {
  const glm::ivec2 windowed = window_->WindowSize();
  std::vector<InputEvent> events;
  // The X server applies size changes asynchronously, later on a busy machine; pump its events
  // until the size settles (a wrong size is still seen by the checks after the wait ends).
  auto settle = [&](auto done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
      window_->PollEvents(events);
      SDL_Delay(10);
    }
  };
  window_->SetFullscreen(true);
  settle([&] { return window_->WindowSize() != windowed; });
  EXPECT_TRUE(window_->IsFullscreen());
  EXPECT_GT(window_->WindowSize().x, windowed.x) << "the test display is wider than the window";
  EXPECT_EQ(window_->DrawableSize(), window_->WindowSize()) << "no high-DPI scaling on this display";
  window_->ToggleFullscreen();
  settle([&] { return window_->WindowSize() == windowed; });
  EXPECT_FALSE(window_->IsFullscreen());
  EXPECT_EQ(window_->WindowSize(), windowed);
  EXPECT_NEAR(window_->PixelScale(), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace fw::render
