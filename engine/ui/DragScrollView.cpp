/*
 * Forwards presses and drag deltas to a scroll view, which does the moving and limiting itself.
 * The view is looked up again for each event, and without one the event is dropped.
 */
#include "engine/ui/DragScrollView.h"

#include "engine/core/GameObject.h"

namespace fw {

FW_REGISTER_COMPONENT(DragScrollView)

void DragScrollView::Describe(TypeBuilder<DragScrollView>& t) { t.Field("scrollView", &DragScrollView::scrollView); }

ScrollView* DragScrollView::target() const {
  if (ScrollView* s = scrollView.Get()) return s;
  return GetComponentInParent<ScrollView>();
}

void DragScrollView::OnUiPress(bool pressed, Vec2) {
  if (ScrollView* s = target()) s->Press(pressed);
}

void DragScrollView::OnUiDrag(Vec2 uiDelta, Vec2) {
  if (ScrollView* s = target()) s->Drag(uiDelta);
}

}  // namespace fw
