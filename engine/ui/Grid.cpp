/*
 * Gives each listed child a cell by its index, then shifts the whole block to suit the pivot.
 * LayoutChildren filters and orders the children; Reposition does the placing, at start and on
 * request.
 */
#include "engine/ui/Grid.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace fw {

FW_REGISTER_COMPONENT(Grid)

void Grid::Describe(TypeBuilder<Grid>& t) {
  t.Field("arrangement", &Grid::arrangement)
      .Field("cellWidth", &Grid::cellWidth)
      .Field("cellHeight", &Grid::cellHeight)
      .Field("maxPerLine", &Grid::maxPerLine)
      .Field("pivot", &Grid::pivot)
      .Field("sorting", &Grid::sorting)
      .Field("hideInactive", &Grid::hideInactive)
      .Field("repositionNow", &Grid::repositionNow)
      .Method("Reposition", &Grid::Reposition);
}

std::vector<Transform*> LayoutChildren(const Transform& parent, bool hideInactive, UiSorting sorting) {
  std::vector<Transform*> list;
  for (Transform* child : parent.children()) {
    if (child->gameObject()->IsDestroying()) continue;
    if (hideInactive && !child->gameObject()->activeSelf()) continue;
    list.push_back(child);
  }
  if (sorting == UiSorting::Alphabetic) {
    std::stable_sort(list.begin(), list.end(), [](const Transform* a, const Transform* b) {
      return a->gameObject()->name < b->gameObject()->name;
    });
  }
  return list;
}

std::vector<Transform*> Grid::GetChildList() const { return LayoutChildren(*transform(), hideInactive, sorting); }

void Grid::Reposition() {
  repositionNow = false;
  const std::vector<Transform*> list = GetChildList();
  // Without a limit the whole list is one line. The minimum of 1 keeps the divisor below from
  // being zero.
  const int perLine = maxPerLine > 0 ? maxPerLine : std::max(1, static_cast<int>(list.size()));
  int maxX = 0, maxY = 0;
  std::vector<Vec2> cells;
  cells.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    // With three cells per line, index 4 gives along 1 and across 1. At the default cell size that
    // is (200, -200), as y runs downwards.
    const int along = static_cast<int>(i) % perLine;
    const int across = static_cast<int>(i) / perLine;
    const int x = arrangement == GridArrangement::Horizontal ? along : across;
    const int y = arrangement == GridArrangement::Horizontal ? across : along;
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
    cells.push_back({cellWidth * static_cast<float>(x), -cellHeight * static_cast<float>(y)});
  }
  // The shift spans cell origins, not outer edges. For 3 by 2 cells of 200 and a pivot offset of
  // (0.5, 0.5), fx is 200 and fy is -100, so x runs from -200 to 200 and y from 100 to -100.
  const Vec2 po = PivotOffset(pivot);
  const float fx = static_cast<float>(maxX) * cellWidth * po.x;
  const float fy = -static_cast<float>(maxY) * cellHeight * (1.0f - po.y);
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Only x and y are written, so a child's own z survives.
    Vec3& p = list[i]->localPosition;
    p.x = cells[i].x - fx;
    p.y = cells[i].y - fy;
  }
}

void Grid::OnStart() { Reposition(); }

void Grid::OnUpdate() {
  if (repositionNow) Reposition();
}

}  // namespace fw
