// Scroll views: the start position, dragging with the restriction to the clip region, and
// centring on a child (by call, by tap and after a drag).
#include <gtest/gtest.h>

#include "engine/ui/CenterOnChild.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "tests/ui/UiFixture.h"

namespace fw {
namespace {

using test::UiTestReceiver;

class ScrollViewTest : public test::UiTest {
 protected:
  // A horizontal list 400 wide (clip region −200..200) holding 7 cells of 100 × 100, 120 apart,
  // the first cell centred on the list's origin: content spans −50..770.
  void SetUp() override {
    UiTest::SetUp();
    std::string cells;
    for (int i = 0; i < 7; ++i) {
      if (i) cells += ",";
      cells += R"({"name": "Day)" + std::to_string(i) + R"(", "components": [{"type": "Widget"},
                  {"type": "DragScrollView"}, {"type": "CenterOnClick"}]})";
    }
    LoadScene(R"({"objects": [
      {"name": "Controller", "id": "ctrl", "components": [{"type": "UiTestReceiver"}]},
      {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
        {"name": "List", "components": [
          {"type": "Panel", "fields": {"clipping": "Clip", "baseClipRegion": [0, 0, 400, 200]}},
          {"type": "ScrollView", "fields": {"movement": "Horizontal", "contentPivot": "Left"}}], "children": [
          {"name": "Days", "components": [{"type": "Grid", "fields": {"cellWidth": 120, "cellHeight": 100}},
            {"type": "CenterOnChild", "fields": {"onFinished": [{"target": {"ref": "ctrl"}, "method": "Hit"}]}}],
           "children": [)" +
              cells + "]}]}]}]}");
    Frames(1);
    view_ = Get<ScrollView>("List");
    panel_ = Get<Panel>("List");
  }
  // Where a cell is on screen, in UI space.
  float CellX(int i) { return GameObject::Find(("Day" + std::to_string(i)).c_str())->transform()->position().x; }
  float ListX() { return GameObject::Find("List")->transform()->localPosition.x; }
  ScrollView* view_ = nullptr;
  Panel* panel_ = nullptr;
};

TEST_F(ScrollViewTest, ResetPositionPutsTheContentsPivotAtTheRegionsPivot) {
  view_->ResetPosition();
  // Left pivot: the content's left edge at the region's left edge.
  EXPECT_FLOAT_EQ(CellX(0) - 50, -200);
  EXPECT_FLOAT_EQ(ListX(), -150);
  EXPECT_FLOAT_EQ(panel_->clipOffset.x, 150);
  // The region did not move on screen.
  UiBox region;
  ASSERT_TRUE(panel_->UiClipRect(region));
  EXPECT_FLOAT_EQ(region.min.x, -200);
  EXPECT_FLOAT_EQ(region.max.x, 200);

  view_->contentPivot = UiPivot::Right;
  view_->ResetPosition();
  EXPECT_FLOAT_EQ(CellX(6) + 50, 200);
}

TEST_F(ScrollViewTest, DraggingMovesTheContentAlongItsAxisOnly) {
  view_->ResetPosition();
  Press({CellX(1), 0});
  MoveTo({CellX(1) - 100, 80});  // the vertical part is ignored
  EXPECT_TRUE(view_->isDragging());
  EXPECT_FLOAT_EQ(ListX(), -250);
  EXPECT_FLOAT_EQ(GameObject::Find("List")->transform()->localPosition.y, 0);
  EXPECT_FLOAT_EQ(panel_->clipOffset.x, 250);
}

TEST_F(ScrollViewTest, ContentLargerThanTheRegionAlwaysCoversIt) {
  view_->ResetPosition();
  // Pulled to the right past the start: the left edge stops at the region's left edge.
  Press({CellX(0), 0});
  MoveTo({CellX(0) + 300, 0});
  EXPECT_FLOAT_EQ(CellX(0) - 50, -200);
  // Pushed far to the left: the right edge stops at the region's right edge.
  MoveTo({-2000, 0});
  EXPECT_NEAR(CellX(6) + 50, 200, 1e-3f);
  // Let go: the centring settles on the day nearest the centre (day 5, 30 right of it).
  Release({-2000, 0});
  EXPECT_FALSE(view_->isDragging());
  EXPECT_NEAR(CellX(5), 0, 1e-3f);
}

TEST_F(ScrollViewTest, TouchesOutsideTheRegionMissTheClippedItems) {
  view_->ResetPosition();
  EXPECT_EQ(ui().HitTest(ToScreen({CellX(1), 0})), GameObject::Find("Day1"));
  EXPECT_GT(CellX(4), 200);
  EXPECT_EQ(ui().HitTest(ToScreen({CellX(4), 0})), nullptr);
}

TEST_F(ScrollViewTest, CenterOnPutsTheChildAtTheRegionsCentreAndReportsIt) {
  view_->ResetPosition();
  CenterOnChild* center = Get<CenterOnChild>("Days");
  static GameObject* reported = nullptr;
  reported = nullptr;
  center->OnCenter.Add(+[](GameObject* go) { reported = go; });
  Transform* day5 = GameObject::Find("Day5")->transform();
  center->CenterOn(day5);
  EXPECT_NEAR(CellX(5), 0, 1e-3f);
  EXPECT_EQ(center->centeredObject(), day5->gameObject());
  EXPECT_EQ(reported, day5->gameObject());
  EXPECT_EQ(Get<UiTestReceiver>("Controller")->calls, std::vector<std::string>{"Hit"});
  // Centring does not restrict: the last day centred leaves room on its right.
  center->CenterOn(GameObject::Find("Day6")->transform());
  EXPECT_NEAR(CellX(6), 0, 1e-3f);
}

TEST_F(ScrollViewTest, TappingAnItemCentresOnItAndADragEndsOnTheNearestItem) {
  view_->ResetPosition();
  Tap({CellX(2), 0});
  EXPECT_NEAR(CellX(2), 0, 1e-3f);
  EXPECT_EQ(Get<CenterOnChild>("Days")->centeredObject(), GameObject::Find("Day2"));

  // Dragged by 170 to the left: day 3 is 50 right of the centre, day 4 is 70 left of it.
  Press({CellX(2), 0});
  MoveTo({CellX(2) - 170, 0});
  Release({CellX(2) - 170 + 0.0f, 0});
  EXPECT_NEAR(CellX(3), 0, 1e-3f);
  EXPECT_EQ(Get<CenterOnChild>("Days")->centeredObject(), GameObject::Find("Day3"));
}

}  // namespace
}  // namespace fw
