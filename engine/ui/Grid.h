// Lays its children out in fixed-size cells: row by row (Horizontal, `maxPerLine` cells per row) or
// column by column (Vertical), starting at the grid's origin and going right and down. With a pivot
// other than TopLeft the block of cell origins is shifted so that point of it sits at the origin.
// Reposition() places the children now; it also runs before the first frame and whenever
// `repositionNow` is set (checked every frame).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/UiTypes.h"

namespace fw {

enum class GridArrangement : std::uint8_t { Horizontal, Vertical };
enum class UiSorting : std::uint8_t { None, Alphabetic };

// The children a grid or table lays out: not being destroyed, active unless hideInactive is off,
// by name when sorted alphabetically (stable, so equal names keep their order).
std::vector<Transform*> LayoutChildren(const Transform& parent, bool hideInactive, UiSorting sorting);

class Grid : public Component {
 public:
  FW_COMPONENT(Grid)

  GridArrangement arrangement = GridArrangement::Horizontal;
  float cellWidth = 200.0f;
  float cellHeight = 200.0f;
  int maxPerLine = 0;  // 0: one line
  UiPivot pivot = UiPivot::TopLeft;
  UiSorting sorting = UiSorting::None;
  bool hideInactive = false;  // inactive children take no cell
  bool repositionNow = false;

  void Reposition();
  // The children that get cells, in layout order.
  std::vector<Transform*> GetChildList() const;

  static void Describe(TypeBuilder<Grid>& t);
  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace fw

FW_ENUM_NAMES(fw::GridArrangement, "Horizontal", "Vertical")
FW_ENUM_NAMES(fw::UiSorting, "None", "Alphabetic")
