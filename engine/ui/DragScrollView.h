// Makes its object a drag area of a scroll view: touches pressed on it drag `scrollView` (or the
// first scroll view above it when unset). Put it on the scroll view's background and on items
// inside it (next to their Button) so the list can be dragged from anywhere.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiTouchHandler.h"

namespace fw {

class DragScrollView : public Component, public UiTouchHandler {
 public:
  FW_COMPONENT(DragScrollView)

  Ref<ScrollView> scrollView;

  ScrollView* target() const;
  void OnUiPress(bool pressed, Vec2 uiPoint) override;
  void OnUiDrag(Vec2 uiDelta, Vec2 uiPoint) override;

  static void Describe(TypeBuilder<DragScrollView>& t);
};

}  // namespace fw
