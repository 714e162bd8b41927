// The virtual portrait screen fitted into windows of every shape.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/VirtualScreen.h"

namespace fw::render {
namespace {

// Feeds a table of window sizes to VirtualScreen and checks the same fit in three ways: by scale
// and offset, by converting points to the window and back, and by the projection matrix. The
// expected scale is the smaller of width / 1080 and height / 1920, and the offset is half the
// space left on each axis. The parameterised tests run once per row, and a separate test covers
// another reference size.
struct WindowCase {
  std::string name;
  int width, height;
  float scale;
  glm::vec2 offset;
};

class VirtualScreenFit : public ::testing::TestWithParam<WindowCase> {};

TEST_P(VirtualScreenFit, ScalesAndCentresTheReferenceArea) {
  const WindowCase& c = GetParam();
  VirtualScreen s;
  // The row with a 0×0 window expects the fit of a 1×1 one: the scale is 1/1920 rather than zero,
  // so converting back to virtual points stays possible.
  s.SetWindowSize(c.width, c.height);
  // For 1920×1080 the height decides: 1080 / 1920 = 0.5625. The area is then 607.5 wide, which
  // leaves (1920 - 607.5) / 2 = 656.25 on each side.
  EXPECT_NEAR(s.Scale(), c.scale, 1e-5f);
  EXPECT_NEAR(s.Offset().x, c.offset.x, 1e-3f);
  EXPECT_NEAR(s.Offset().y, c.offset.y, 1e-3f);

  // The whole reference area is on screen and touches the window on at least one axis.
  const glm::vec2 w(static_cast<float>(std::max(c.width, 1)), static_cast<float>(std::max(c.height, 1)));
  const glm::vec2 topLeft = s.ToWindow(glm::vec2(0.0f));
  const glm::vec2 bottomRight = s.ToWindow(s.Reference());
  EXPECT_GE(topLeft.x, -1e-3f);
  EXPECT_GE(topLeft.y, -1e-3f);
  EXPECT_LE(bottomRight.x, w.x + 1e-3f);
  EXPECT_LE(bottomRight.y, w.y + 1e-3f);
  // At 1170×2532 the width is filled: the scale is 1170 / 1080, the area is 2080 high, and 226
  // pixels stay free above and below.
  const bool fillsWidth = std::abs(bottomRight.x - topLeft.x - w.x) < 1e-2f;
  const bool fillsHeight = std::abs(bottomRight.y - topLeft.y - w.y) < 1e-2f;
  EXPECT_TRUE(fillsWidth || fillsHeight);
  // Aspect kept: no stretching.
  EXPECT_NEAR((bottomRight.x - topLeft.x) / (bottomRight.y - topLeft.y), 1080.0f / 1920.0f, 1e-4f);
  const glm::vec2 centre = s.ToWindow(s.Reference() * 0.5f);
  EXPECT_NEAR(centre.x, w.x * 0.5f, 1e-3f);
  EXPECT_NEAR(centre.y, w.y * 0.5f, 1e-3f);
}

TEST_P(VirtualScreenFit, WindowAndVirtualPointsRoundTrip) {
  const WindowCase& c = GetParam();
  VirtualScreen s;
  s.SetWindowSize(c.width, c.height);
  // The last point lies outside the reference area; it has to survive the round trip unclamped,
  // since the window can show space beyond that area.
  for (glm::vec2 p : {glm::vec2(0.0f), glm::vec2(540.0f, 960.0f), glm::vec2(1080.0f, 1920.0f),
                      glm::vec2(-200.0f, 2500.0f)}) {
    const glm::vec2 back = s.ToVirtual(s.ToWindow(p));
    EXPECT_NEAR(back.x, p.x, 1e-2f);
    EXPECT_NEAR(back.y, p.y, 1e-2f);
  }
}

TEST_P(VirtualScreenFit, VisibleRectAndProjectionCoverTheWholeWindow) {
  const WindowCase& c = GetParam();
  VirtualScreen s;
  s.SetWindowSize(c.width, c.height);
  // This is the whole window in virtual units. At 1920×1080 it starts at x = -656.25 / 0.5625,
  // about -1166.7, and is about 3413.3 wide.
  const Rect v = s.VisibleRect();
  EXPECT_LE(v.x, 1e-3f);
  EXPECT_LE(v.y, 1e-3f);
  EXPECT_GE(v.x + v.w, 1080.0f - 1e-2f);
  EXPECT_GE(v.y + v.h, 1920.0f - 1e-2f);
  const Rect inWindow = s.ToWindow(v);
  EXPECT_NEAR(inWindow.x, 0.0f, 1e-2f);
  EXPECT_NEAR(inWindow.y, 0.0f, 1e-2f);
  EXPECT_NEAR(inWindow.w, s.WindowSize().x, 1e-2f);
  EXPECT_NEAR(inWindow.h, s.WindowSize().y, 1e-2f);

  // Clip space over the window: visible top-left is (-1, +1), bottom-right (+1, -1), Y down.
  const glm::mat4 p = s.Projection();
  const glm::vec4 tl = p * glm::vec4(v.x, v.y, 0.0f, 1.0f);
  const glm::vec4 br = p * glm::vec4(v.x + v.w, v.y + v.h, 0.0f, 1.0f);
  EXPECT_NEAR(tl.x, -1.0f, 1e-4f);
  EXPECT_NEAR(tl.y, 1.0f, 1e-4f);
  EXPECT_NEAR(br.x, 1.0f, 1e-4f);
  EXPECT_NEAR(br.y, -1.0f, 1e-4f);
  // A virtual point lands where ToWindow says, measured in clip space.
  const glm::vec2 q(300.0f, 700.0f);
  const glm::vec4 clip = p * glm::vec4(q, 0.0f, 1.0f);
  const glm::vec2 win = s.ToWindow(q);
  // Clip x runs from -1 to 1 and maps to 0 to the window width. Clip y points up while window y
  // points down, hence the subtraction in the next check.
  EXPECT_NEAR((clip.x * 0.5f + 0.5f) * s.WindowSize().x, win.x, 1e-2f);
  EXPECT_NEAR((0.5f - clip.y * 0.5f) * s.WindowSize().y, win.y, 1e-2f);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores. The "Odd" row leaves about 0.22 pixels on each side, so an offset
// rounded to whole pixels would fail.
INSTANTIATE_TEST_SUITE_P(
    Windows, VirtualScreenFit,
    ::testing::Values(WindowCase{"Reference", 1080, 1920, 1.0f, {0.0f, 0.0f}},
                      WindowCase{"HalfPortrait", 540, 960, 0.5f, {0.0f, 0.0f}},
                      WindowCase{"Landscape", 1920, 1080, 0.5625f, {656.25f, 0.0f}},
                      WindowCase{"TallPhone", 1170, 2532, 1170.0f / 1080.0f, {0.0f, 226.0f}},
                      WindowCase{"Odd", 541, 961, 961.0f / 1920.0f, {(541.0f - 1080.0f * 961.0f / 1920.0f) / 2.0f, 0.0f}},
                      WindowCase{"Square", 777, 777, 777.0f / 1920.0f, {(777.0f - 1080.0f * 777.0f / 1920.0f) / 2.0f, 0.0f}},
                      WindowCase{"Minimised", 0, 0, 1.0f / 1920.0f, {(1.0f - 1080.0f / 1920.0f) / 2.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<WindowCase>& tp) { return tp.param.name; });

TEST(VirtualScreen, OtherReferenceSizes) {
  VirtualScreen s({720.0f, 1280.0f});
  s.SetWindowSize(1440, 2560);
  EXPECT_FLOAT_EQ(s.Scale(), 2.0f);
  // Exact comparison works because a scale of 2 and an offset of 0 bring no rounding; other sizes
  // would need a tolerance.
  EXPECT_EQ(s.ToVirtual({1440.0f, 2560.0f}), glm::vec2(720.0f, 1280.0f));
}

}  // namespace
}  // namespace fw::render
