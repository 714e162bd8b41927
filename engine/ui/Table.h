// Lays its children out in rows of `columns` cells (0: one row), each cell as wide as the widest
// child of its column and as tall as the tallest of its row, children measured by the widgets they
// hold (UiBounds, scaled by the child's own scale) and placed with their top-left corner at their
// cell's top-left corner plus `padding`; cells are `padding` apart on each side. Rows go down (or up
// with direction Up). A pivot other than TopLeft shifts the laid-out block so that point of it sits
// at the table's origin. Reposition() runs before the first frame and whenever `repositionNow` is set.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/Grid.h"
#include "engine/ui/UiTypes.h"

namespace fw {

enum class TableDirection : std::uint8_t { Down, Up };

class Table : public Component {
 public:
  FW_COMPONENT(Table)

  int columns = 0;
  TableDirection direction = TableDirection::Down;
  Vec2 padding{0, 0};
  UiPivot pivot = UiPivot::TopLeft;
  UiSorting sorting = UiSorting::None;
  bool hideInactive = true;
  bool repositionNow = false;

  void Reposition();
  std::vector<Transform*> GetChildList() const;

  static void Describe(TypeBuilder<Table>& t);
  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace fw

FW_ENUM_NAMES(fw::TableDirection, "Down", "Up")
