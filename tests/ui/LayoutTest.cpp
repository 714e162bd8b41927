// Grids and tables: where Reposition puts the children.
#include <gtest/gtest.h>

#include "engine/ui/Grid.h"
#include "engine/ui/Table.h"
#include "tests/ui/UiFixture.h"

namespace fw {
namespace {

class LayoutTest : public test::UiTest {
 protected:
  // A container with `count` children named C0, C1, ... each holding a widget of the given size.
  void LoadContainer(const std::string& component, int count, const std::vector<Vec2>& sizes = {}) {
    std::string children;
    for (int i = 0; i < count; ++i) {
      const Vec2 size = sizes.empty() ? Vec2(100, 100) : sizes[static_cast<std::size_t>(i)];
      if (i) children += ",";
      children += R"({"name": "C)" + std::to_string(i) +
                  R"(", "components": [{"type": "Widget", "fields": {"width": )" + std::to_string(size.x) +
                  R"(, "height": )" + std::to_string(size.y) + "}}]}";
    }
    LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
      {"name": "Box", "components": [)" +
              component + R"(], "children": [)" + children + "]}]}]}");
  }
  Vec2 At(int i) {
    const Vec3 p = GameObject::Find(("C" + std::to_string(i)).c_str())->transform()->localPosition;
    return {p.x, p.y};
  }
};

TEST_F(LayoutTest, GridsFillRowsOrColumnsCellByCell) {
  struct Case {
    const char* fields;
    std::vector<Vec2> expected;
  };
  const Case cases[] = {
      {R"("cellWidth": 120, "cellHeight": 80, "maxPerLine": 3)", {{0, 0}, {120, 0}, {240, 0}, {0, -80}, {120, -80}}},
      {R"("arrangement": "Vertical", "cellWidth": 120, "cellHeight": 80, "maxPerLine": 2)",
       {{0, 0}, {0, -80}, {120, 0}, {120, -80}, {240, 0}}},
      {R"("cellWidth": 100, "cellHeight": 100)",  // one line
       {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}}},
      // Centred: the block of cell origins (3 columns, 2 rows) around the grid's origin.
      {R"("cellWidth": 100, "cellHeight": 50, "maxPerLine": 3, "pivot": "Center")",
       {{-100, 25}, {0, 25}, {100, 25}, {-100, -25}, {0, -25}}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    LoadContainer(std::string(R"({"type": "Grid", "fields": {)") + c.fields + "}}", 5);
    Frames(1);  // laid out before the first frame
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(At(i).x, c.expected[static_cast<std::size_t>(i)].x, 1e-4f) << c.fields << " child " << i;
      EXPECT_NEAR(At(i).y, c.expected[static_cast<std::size_t>(i)].y, 1e-4f) << c.fields << " child " << i;
    }
  }
}

TEST_F(LayoutTest, GridsSkipHiddenChildrenSortByNameAndRepositionWhenAsked) {
  LoadContainer(R"({"type": "Grid", "fields": {"cellWidth": 100, "hideInactive": true, "sorting": "Alphabetic"}})", 3);
  Frames(1);
  GameObject::Find("C1")->SetActive(false);
  Grid* grid = Get<Grid>("Box");
  grid->Reposition();
  EXPECT_EQ(At(0), Vec2(0, 0));
  EXPECT_EQ(At(2), Vec2(100, 0));
  // Renamed so it sorts first; the flag lays it out at the next frame.
  GameObject::Find("C2")->name = "A";
  grid->repositionNow = true;
  Frames(1);
  EXPECT_FALSE(grid->repositionNow);
  EXPECT_EQ(GameObject::Find("A")->transform()->localPosition, Vec3(0, 0, 0));
  EXPECT_EQ(At(0), Vec2(100, 0));
}

TEST_F(LayoutTest, TablesSizeCellsByTheirWidestAndTallestChildren) {
  // Two columns; children of different sizes, centred pivots (widget origin in the middle).
  LoadContainer(R"({"type": "Table", "fields": {"columns": 2, "padding": [10, 5]}})", 4,
                {{100, 50}, {200, 80}, {150, 40}, {60, 60}});
  Frames(1);
  // Column 0 is 150 wide, column 1 is 200; row 0 is 80 tall, row 1 is 60.
  // Each cell has the padding on both sides, so column 1 starts at 10 + 150 + 10 and row 1 at
  // 5 + 80 + 5. A child sits at its cell's corner + padding + half its size.
  EXPECT_EQ(At(0), Vec2(10 + 50, -(5 + 25)));
  EXPECT_EQ(At(1), Vec2(170 + 10 + 100, -(5 + 40)));
  EXPECT_EQ(At(2), Vec2(10 + 75, -(90 + 5 + 20)));
  EXPECT_EQ(At(3), Vec2(170 + 10 + 30, -(90 + 5 + 30)));
}

TEST_F(LayoutTest, TablesWithoutColumnsMakeOneRowAndPivotsShiftTheBlock) {
  LoadContainer(R"({"type": "Table", "fields": {"pivot": "Center"}})", 3, {{100, 40}, {100, 40}, {100, 40}});
  Frames(1);
  // One row 300 wide and 40 tall, centred on the table's origin.
  EXPECT_EQ(At(0), Vec2(-100, 0));
  EXPECT_EQ(At(1), Vec2(0, 0));
  EXPECT_EQ(At(2), Vec2(100, 0));
  // Hidden children take no cell (the table's default).
  GameObject::Find("C1")->SetActive(false);
  Get<Table>("Box")->Reposition();
  EXPECT_EQ(At(0), Vec2(-50, 0));
  EXPECT_EQ(At(2), Vec2(50, 0));
}

TEST_F(LayoutTest, TableChildrenAreMeasuredWithTheirOwnScaleAndNestedWidgets) {
  LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Box", "components": [{"type": "Table", "fields": {"columns": 1}}], "children": [
      {"name": "C0", "scale": [2, 2, 1], "children": [
        {"name": "Icon", "position": [0, 0, 0], "components": [{"type": "Widget", "fields": {"width": 50, "height": 30, "pivot": "TopLeft"}}]}]},
      {"name": "C1", "components": [{"type": "Widget", "fields": {"width": 10, "height": 10, "pivot": "TopLeft"}}]}]}]}]})");
  Frames(1);
  EXPECT_EQ(At(0), Vec2(0, 0));
  EXPECT_EQ(At(1), Vec2(0, -60));  // below C0's 30 × 2
}

}  // namespace
}  // namespace fw
