// Small shared shapes of the UI kit: pivots and anchors (where a widget's origin sits in its rect,
// and which point of the visible screen it sticks to), and rectangles in UI space.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

enum class UiPivot : std::uint8_t { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
// None: the widget stays where its transform puts it.
enum class UiAnchor : std::uint8_t {
  None,
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight
};

// The pivot as a fraction of the rect: x from the left edge, y from the bottom edge.
Vec2 PivotOffset(UiPivot pivot);

// An axis-aligned rect in UI space (Y up).
struct UiBox {
  Vec2 min{0, 0};
  Vec2 max{0, 0};
  bool Contains(const Vec2& p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
};

}  // namespace fw

FW_ENUM_NAMES(fw::UiPivot, "TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom",
              "BottomRight")
FW_ENUM_NAMES(fw::UiAnchor, "None", "TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom",
              "BottomRight")
