// Scrolls the widgets below it inside the clip region of the Panel on the same object. Moving the
// content moves this object and shifts the panel's clipOffset back, so the region stays put on
// screen. Touches reach it through DragScrollView areas. With restrictWithinPanel, content larger
// than the region always covers it and smaller content stays inside it; the restriction is applied
// at once (no springs or momentum: the state after each touch event is exact).
//
// ResetPosition() puts the content at its start: the `contentPivot` point of the content's bounds
// at the same point of the clip region (TopLeft: the content's top-left corner at the region's).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiTypes.h"

namespace fw {

enum class ScrollMovement : std::uint8_t { Horizontal, Vertical, Unrestricted };

class ScrollView : public Component {
 public:
  FW_COMPONENT(ScrollView)

  ScrollMovement movement = ScrollMovement::Horizontal;
  UiPivot contentPivot = UiPivot::TopLeft;
  bool restrictWithinPanel = true;
  bool disableDragIfFits = false;
  Event<> OnDragStarted;
  Event<> OnDragFinished;

  Panel* panel() const;
  // The content's bounds in this object's space; false when it holds no widget.
  bool ContentBounds(UiBox& out) const;
  void ResetPosition();
  // Moves the content by `delta` in this object's space (the clip region stays where it is).
  void MoveRelative(Vec2 delta);
  // Moves the content back inside the region as restrictWithinPanel asks; true when it moved.
  bool RestrictWithinBounds();
  // Whether the content is larger than the region along the axis (and the movement allows it).
  bool shouldMoveHorizontally() const;
  bool shouldMoveVertically() const;

  // Touch drags, from DragScrollView: a delta in UI space.
  void Press(bool pressed);
  void Drag(Vec2 uiDelta);
  bool isDragging() const { return dragging_; }

  static void Describe(TypeBuilder<ScrollView>& t);

 private:
  Vec2 ConstrainOffset(const UiBox& content, const UiBox& region) const;
  bool dragging_ = false;
};

}  // namespace fw

FW_ENUM_NAMES(fw::ScrollMovement, "Horizontal", "Vertical", "Unrestricted")
