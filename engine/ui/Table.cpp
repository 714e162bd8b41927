/*
 * Measures each child first to find the column widths and row heights, then sets local positions
 * from running offsets. A pivot shift finally moves the whole block. Positions are computed afresh
 * from the children's bounds, so repeated calls don't accumulate.
 */
#include "engine/ui/Table.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/UiBounds.h"

namespace fw {

FW_REGISTER_COMPONENT(Table)

void Table::Describe(TypeBuilder<Table>& t) {
  t.Field("columns", &Table::columns)
      .Field("direction", &Table::direction)
      .Field("padding", &Table::padding)
      .Field("pivot", &Table::pivot)
      .Field("sorting", &Table::sorting)
      .Field("hideInactive", &Table::hideInactive)
      .Field("repositionNow", &Table::repositionNow)
      .Method("Reposition", &Table::Reposition);
}

std::vector<Transform*> Table::GetChildList() const { return LayoutChildren(*transform(), hideInactive, sorting); }

void Table::Reposition() {
  repositionNow = false;
  const std::vector<Transform*> list = GetChildList();
  if (list.empty()) return;
  const int cols = columns > 0 ? columns : static_cast<int>(list.size());
  // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
  const int rows = (static_cast<int>(list.size()) + cols - 1) / cols;

  // Each child's own bounds, in the table's units (its scale applied, its position not).
  std::vector<UiBox> bounds(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    UiBox b;
    // Measured in its own space, a child's position and rotation don't count.
    if (UiBounds::Relative(*list[i], *list[i], b)) {
      const Vec2 s(list[i]->localScale.x, list[i]->localScale.y);
      const Vec2 a = b.min * s, c = b.max * s;
      // A negative scale swaps the corners: -10..30 at -1 becomes 10..-30, so they are sorted
      // again.
      b.min = glm::min(a, c);
      b.max = glm::max(a, c);
    }
    bounds[i] = b;
  }
  std::vector<float> colWidth(static_cast<std::size_t>(cols), 0.0f);
  std::vector<float> rowHeight(static_cast<std::size_t>(rows), 0.0f);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto c = i % static_cast<std::size_t>(cols);
    const auto r = i / static_cast<std::size_t>(cols);
    colWidth[c] = std::max(colWidth[c], bounds[i].size().x);
    rowHeight[r] = std::max(rowHeight[r], bounds[i].size().y);
  }

  float yOffset = 0;
  float totalWidth = 0;
  for (int r = 0; r < rows; ++r) {
    float xOffset = 0;
    for (int c = 0; c < cols; ++c) {
      const std::size_t i = static_cast<std::size_t>(r * cols + c);
      if (i >= list.size()) break;
      const UiBox& b = bounds[i];
      Vec3& p = list[i]->localPosition;
      // Subtracting the near edge cancels the child's own pivot: bounds from -50 to 50 with
      // padding 5 give x = 55 in the first column, so the left edge lands at 5.
      p.x = xOffset + padding.x - b.min.x;
      if (direction == TableDirection::Down) p.y = -(yOffset + padding.y) - b.max.y;
      else p.y = yOffset + padding.y - b.min.y;
      xOffset += colWidth[static_cast<std::size_t>(c)] + padding.x * 2.0f;
    }
    totalWidth = std::max(totalWidth, xOffset);
    yOffset += rowHeight[static_cast<std::size_t>(r)] + padding.y * 2.0f;
  }

  if (pivot != UiPivot::TopLeft) {
    // The laid-out block spans x 0..totalWidth and y −height..0 (Down) or 0..height (Up).
    const Vec2 po = PivotOffset(pivot);
    const float fx = totalWidth * po.x;
    // Down with height 200 and po.y = 0.5 gives fy = -100; subtracting it raises the block to span
    // -100..100.
    const float fy = direction == TableDirection::Down ? -yOffset * (1.0f - po.y) : yOffset * po.y;
    for (Transform* t : list) {
      t->localPosition.x -= fx;
      t->localPosition.y -= fy;
    }
  }
}

void Table::OnStart() { Reposition(); }

void Table::OnUpdate() {
  // However often the flag is set between updates, the layout runs once.
  if (repositionNow) Reposition();
}

}  // namespace fw
