// Widgets in UI space: alpha down the hierarchy, rects from transforms and pivots, the screen to UI
// mapping on screens of several shapes, anchors, and what the renderer is handed.
#include <gtest/gtest.h>

#include "engine/anim/IAlphaTarget.h"
#include "engine/camera/Screen.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSprite.h"
#include "tests/ui/UiFixture.h"

namespace fw {
namespace {

class WidgetTest : public test::UiTest {};

TEST_F(WidgetTest, AlphaMultipliesDownThroughWidgetsAndPanels) {
  LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Window", "components": [{"type": "Panel", "fields": {"alpha": 0.5}}], "children": [
      {"name": "Frame", "components": [{"type": "UiSprite", "fields": {"color": [1, 1, 1, 0.8]}}], "children": [
        {"name": "Icon", "components": [{"type": "UiSprite", "fields": {"color": [1, 0, 0, 0.5]}}]},
        {"name": "Group", "components": [{"type": "Widget", "fields": {"color": [1, 1, 1, 0.25]}}], "children": [
          {"name": "Caption", "components": [{"type": "Label", "fields": {"text": "Win!"}}]}]}]}]}]}]})");
  auto items = Draw();
  struct Case {
    const char* object;
    float alpha;
  };
  // Each alpha is the product down the chain: Frame 0.5 × 0.8 = 0.4, Icon 0.4 × 0.5 = 0.2, Caption
  // 0.4 × 0.25 × 1 = 0.1. Group is a plain widget that only passes its fade on.
  const Case cases[] = {{"Frame", 0.4f}, {"Icon", 0.2f}, {"Caption", 0.1f}};
  for (const Case& c : cases) {
    // The pointer refers into items, so it is good only until items is collected again.
    const UiDrawItem* item = ItemOf(items, c.object);
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(item->color.a, c.alpha, 1e-6f) << c.object;
    EXPECT_NEAR(GameObject::Find(c.object)->GetComponent<Widget>()->finalAlpha(), c.alpha, 1e-6f) << c.object;
  }
  EXPECT_EQ(ItemOf(items, "Icon")->color.r, 1.0f);
  EXPECT_EQ(ItemOf(items, "Icon")->color.g, 0.0f);

  // Fades reach widgets and panels through the alpha interface the tweens use.
  auto* fade = dynamic_cast<IAlphaTarget*>(Get<Panel>("Window"));
  ASSERT_NE(fade, nullptr);
  fade->SetAlpha(0.0f);
  items = Draw();
  // ItemOf has to find the icon here, so a fully transparent widget still yields a draw item.
  EXPECT_EQ(ItemOf(items, "Icon")->color.a, 0.0f);
  Get<Panel>("Window")->SetAlpha(3.0f);  // overshooting curves are clamped
  EXPECT_EQ(Get<Panel>("Window")->alpha(), 1.0f);
  // Only the component is switched off; the object and its caption stay active. With the panel
  // back at 1, what remains is 1 × 0.8 × 1 = 0.8.
  Get<Widget>("Group")->SetEnabled(false);  // a switched-off container no longer fades its children
  items = Draw();
  EXPECT_NEAR(ItemOf(items, "Caption")->color.a, 0.8f, 1e-6f);
}

TEST_F(WidgetTest, RectsFollowPivotPositionAndParentScaleInTheRenderersCorners) {
  struct Case {
    const char* pivot;
    UiRect expected;  // top-left origin, Y down, for a 200 × 100 widget whose origin is at (100, 50)
  };
  // UI space has its origin in the middle of the 1080 × 1920 area with y up, so the point (100,
  // 50) becomes (540 + 100, 960 - 50) = (640, 910) for the renderer. The pivot decides which part
  // of the rect lies there: Center moves the corner back by half the size, to (540, 860), and
  // BottomRight by all of it, to (440, 810).
  const Case cases[] = {
      {"TopLeft", {640, 910, 200, 100}},
      {"Center", {540, 860, 200, 100}},
      {"BottomRight", {440, 810, 200, 100}},
      {"Left", {640, 860, 200, 100}},
  };
  // Each pivot gets its own engine and scene, because the object is called W in all of them.
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    LoadScene(std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
      {"name": "W", "position": [100, 50, 0], "components": [{"type": "UiSprite", "fields":
        {"width": 200, "height": 100, "pivot": ")") +
              c.pivot + R"("}}]}]}]})");
    const auto items = Draw();
    const UiDrawItem* item = ItemOf(items, "W");
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->rect.x, c.expected.x) << c.pivot;
    EXPECT_FLOAT_EQ(item->rect.y, c.expected.y) << c.pivot;
    EXPECT_FLOAT_EQ(item->rect.w, c.expected.w) << c.pivot;
    EXPECT_FLOAT_EQ(item->rect.h, c.expected.h) << c.pivot;
  }
}

TEST_F(WidgetTest, ScaleAndRotationOfParentsReachTheRectAndTheHitArea) {
  // The sector's local (100, 0) is doubled to (200, 0), turned to (0, 200) and moved by the
  // wheel's own 200, which puts its centre at (0, 400) in UI space.
  LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Wheel", "position": [0, 200, 0], "scale": [2, 2, 1], "rotation": [0, 0, 90], "children": [
      {"name": "Sector", "position": [100, 0, 0], "components": [
        {"type": "UiSprite", "fields": {"width": 100, "height": 20, "blocksTouches": true}}]}]}]}]})");
  const auto items = Draw();
  const UiDrawItem* item = ItemOf(items, "Sector");
  ASSERT_NE(item, nullptr);
  // The rect keeps the scaled size from before the turn, 200 × 40. The angle is handed over
  // separately, and the rect's centre is the sector's real centre.
  EXPECT_NEAR(item->rect.w, 200, 1e-3f);
  EXPECT_NEAR(item->rect.h, 40, 1e-3f);
  EXPECT_NEAR(item->rotation, 90, 1e-3f);
  // Turned a quarter anticlockwise: the sector's centre is 200 above the wheel.
  EXPECT_NEAR(item->rect.x + item->rect.w / 2, 540, 1e-3f);
  EXPECT_NEAR(item->rect.y + item->rect.h / 2, 960 - 400, 1e-3f);
  // It is hit where it is drawn: upright now, 40 wide and 200 tall.
  EXPECT_NE(ui().HitTest(ToScreen({15, 480})), nullptr);
  // The turned sector covers x from -20 to 20 and y from 300 to 500. This point is outside it but
  // inside the unturned 200 × 40 box, so a hit test that ignored rotation would fail here.
  EXPECT_EQ(ui().HitTest(ToScreen({30, 400})), nullptr);
  // Where the sector would be centred if its parent's scale and rotation were ignored.
  EXPECT_EQ(ui().HitTest(ToScreen({100, 200})), nullptr);
}

TEST_F(WidgetTest, ScreensOfAnyShapeShowTheWholeReferenceAreaCentred) {
  LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}]}]})");
  struct Case {
    int w, h;
    Vec2 screen;
    Vec2 expectedUi;
    Vec2 visibleHalf;
  };
  // One scale serves both axes, the smaller of w / 1080 and h / 1920, so the whole reference area
  // fits. For 1920 × 1080 it is 0.5625, and half the width in units is 960 / 0.5625 = 1706.667.
  // Screen points count from the bottom left with y up.
  const Case cases[] = {
      {1080, 1920, {540, 960}, {0, 0}, {540, 960}},          {1080, 1920, {0, 0}, {-540, -960}, {540, 960}},
      {540, 960, {540, 960}, {540, 960}, {540, 960}},         // half size: twice the units per pixel
      {1080, 2400, {540, 2400}, {0, 1200}, {540, 1200}},      // a tall phone: room above and below
      {1920, 1080, {960, 1080}, {0, 960}, {1706.667f, 960}},  // landscape: room left and right
  };
  for (const Case& c : cases) {
    Screen::SetResolution(c.w, c.h);
    // The local variable hides the fixture's ui() method, so the calls in this loop need this->.
    const Vec2 ui = this->ui().ScreenToUi(c.screen);
    EXPECT_NEAR(ui.x, c.expectedUi.x, 1e-2f) << c.w << "x" << c.h;
    EXPECT_NEAR(ui.y, c.expectedUi.y, 1e-2f) << c.w << "x" << c.h;
    const UiBox visible = this->ui().VisibleRect();
    EXPECT_NEAR(visible.max.x, c.visibleHalf.x, 1e-2f) << c.w << "x" << c.h;
    EXPECT_NEAR(visible.max.y, c.visibleHalf.y, 1e-2f) << c.w << "x" << c.h;
    // Mapping back must return the pixel it started from, which ties the two conversions together.
    const Vec2 back = this->ui().UiToScreen(ui);
    EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
  }
  // Viewport points run from 0 to 1, so (0.5, 1) is the middle of the top edge. Here the width
  // sets the scale, 1000 / 1080, and half the height is 1000 / scale = 1080 units.
  Screen::SetResolution(1000, 2000);
  const Vec2 centre = ui().ViewportToUi({0.5f, 1.0f});
  EXPECT_NEAR(centre.x, 0, 1e-3f);
  EXPECT_NEAR(centre.y, 1000 / ui().scale(), 1e-2f);
}

TEST_F(WidgetTest, AnchoredWidgetsFollowTheVisibleEdges) {
  LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Coins", "components": [{"type": "Widget", "fields": {"anchor": "TopRight", "anchorOffset": [-50, -40],
                                                                   "blocksTouches": true}}]},
    {"name": "Free", "position": [10, 20, 0], "components": [{"type": "Widget"}]}]}]})");
  Frames(1);
  // The visible top right corner is (540, 960), and the offset moves the widget in to (490, 920).
  EXPECT_EQ(GameObject::Find("Coins")->transform()->position(), Vec3(490, 920, 0));
  // A frame runs before the position is read again, since anchors are followed frame by frame. The
  // top edge is now at 1200, so y is 1200 - 40 = 1160.
  Screen::SetResolution(1080, 2400);  // taller: the top edge moves up
  Frames(1);
  EXPECT_NEAR(GameObject::Find("Coins")->transform()->position().y, 1160.0f, 1e-3f);
  EXPECT_EQ(GameObject::Find("Free")->transform()->position(), Vec3(10, 20, 0));
  // HitTest takes screen pixels. At this size one unit is one pixel, so (1030, 2360) is the
  // widget's new centre, (490, 1160).
  EXPECT_EQ(ui().HitTest({1080 - 50, 2400 - 40}), GameObject::Find("Coins"));
}

TEST_F(WidgetTest, LabelsHandTheirTextAndItsChangesToTheRenderer) {
  LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Level", "components": [{"type": "Label", "fields": {"text": "Level 1", "fontSize": 64,
                                       "alignment": "UpperLeft", "overflow": "ResizeFreely", "color": "#ffcc00"}}]},
    {"name": "Empty", "components": [{"type": "Label"}]}]}]})");
  auto items = Draw();
  ASSERT_EQ(items.size(), 1u);  // an empty label draws nothing
  EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Text);
  EXPECT_EQ(items[0].text, "Level 1");
  EXPECT_EQ(items[0].fontSize, 64.0f);
  EXPECT_EQ(items[0].align, TextAnchor::UpperLeft);
  // The ResizeFreely overflow is what switches wrapping off.
  EXPECT_FALSE(items[0].wrap);
  // The green byte cc is 204, and 204 / 255 = 0.8.
  EXPECT_NEAR(items[0].color.g, 0.8f, 1e-6f);
  Get<Label>("Level")->SetText("Level 2");
  // One label is changed through its setter and the other by writing the field. Both must show up
  // in the next collection without a frame in between.
  Get<Label>("Empty")->text = "0%";
  items = Draw();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(ItemOf(items, "Level")->text, "Level 2");
  EXPECT_EQ(ItemOf(items, "Empty")->text, "0%");
}

TEST_F(WidgetTest, DrawingOrderIsPanelDepthThenWidgetDepthThenHierarchy) {
  LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Top", "components": [{"type": "Panel", "fields": {"depth": 5}}], "children": [
      {"name": "TopBack", "components": [{"type": "UiSprite", "fields": {"depth": -3}}]}]},
    {"name": "Base", "children": [
      {"name": "B2", "components": [{"type": "UiSprite", "fields": {"depth": 2}}]},
      {"name": "A1", "components": [{"type": "UiSprite", "fields": {"depth": 1}}]},
      {"name": "A1Later", "components": [{"type": "UiSprite", "fields": {"depth": 1}}]}]}]}]})");
  const auto items = Draw();
  std::vector<std::string> names;
  for (const UiDrawItem& i : items) names.push_back(i.widget->gameObject()->name);
  // TopBack comes last despite its depth of -3, because its panel's depth of 5 is compared first.
  // B2 is first in the scene but has the higher widget depth, and the two at depth 1 keep their
  // scene order.
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "A1Later", "B2", "TopBack"}));
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].order, static_cast<int>(i));
}

TEST_F(WidgetTest, ClippingPanelsClipTheirWidgetsInRendererCoordinates) {
  LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "List", "position": [0, 100, 0], "components": [{"type": "Panel", "fields": {
      "clipping": "Clip", "baseClipRegion": [0, 0, 400, 200], "clipOffset": [50, 0]}}], "children": [
      {"name": "Row", "components": [{"type": "UiSprite"}]}]},
    {"name": "Outside", "components": [{"type": "UiSprite"}]}]}]})");
  const auto items = Draw();
  const UiDrawItem* row = ItemOf(items, "Row");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->clip);
  // The clip region is given as centre and size, and the offset moves the centre. In UI space that
  // centre is (50, 100), so the left edge is 50 - 200 = -150, or 390 for the renderer, and the top
  // edge is 100 + 100 = 200, or 760 with y down.
  EXPECT_FLOAT_EQ(row->clipRect.x, 540 + 50 - 200);
  EXPECT_FLOAT_EQ(row->clipRect.y, 960 - 100 - 100);
  EXPECT_FLOAT_EQ(row->clipRect.w, 400);
  EXPECT_FLOAT_EQ(row->clipRect.h, 200);
  EXPECT_FALSE(ItemOf(items, "Outside")->clip);
}

TEST_F(WidgetTest, OnlyWidgetsBelowAnEnabledRootAreDrawn) {
  LoadScene(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [{"name": "In", "components": [{"type": "UiSprite"}]}]},
    {"name": "Loose", "components": [{"type": "UiSprite"}]}]})");
  // Loose has no root above it and is left out. With the only root disabled, In goes too.
  EXPECT_EQ(Draw().size(), 1u);
  Get<UiRoot>("Canvas")->SetEnabled(false);
  EXPECT_TRUE(Draw().empty());
}

}  // namespace
}  // namespace fw
