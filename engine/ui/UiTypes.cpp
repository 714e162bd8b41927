/*
 * Turns a pivot into fractions of a rect's size, which Widget::localRect scales by width and
 * height.
 */
#include "engine/ui/UiTypes.h"

namespace fw {

Vec2 PivotOffset(UiPivot pivot) {
  switch (pivot) {
    case UiPivot::TopLeft: return {0.0f, 1.0f};
    case UiPivot::Top: return {0.5f, 1.0f};
    case UiPivot::TopRight: return {1.0f, 1.0f};
    case UiPivot::Left: return {0.0f, 0.5f};
    case UiPivot::Center: return {0.5f, 0.5f};
    case UiPivot::Right: return {1.0f, 0.5f};
    case UiPivot::BottomLeft: return {0.0f, 0.0f};
    case UiPivot::Bottom: return {0.5f, 0.0f};
    case UiPivot::BottomRight: return {1.0f, 0.0f};
  }
  // Reached only by a value outside the enum, which counts as centred.
  return {0.5f, 0.5f};
}

}  // namespace fw
