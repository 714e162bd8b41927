/*
 * Scrolls by moving its own object while shifting the panel's clip region the opposite way.
 * Content bounds and clip region are both measured in this object's space, so they can be compared
 * directly. Drag, ResetPosition and RestrictWithinBounds each work out a delta there and hand it
 * to MoveRelative, which keeps position and clipOffset in step.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiBounds.h"
#include "engine/ui/UiRoot.h"

namespace fw {

FW_REGISTER_COMPONENT(ScrollView)

void ScrollView::Describe(TypeBuilder<ScrollView>& t) {
  t.Field("movement", &ScrollView::movement)
      .Field("contentPivot", &ScrollView::contentPivot)
      .Field("restrictWithinPanel", &ScrollView::restrictWithinPanel)
      .Field("disableDragIfFits", &ScrollView::disableDragIfFits)
      .Method("ResetPosition", &ScrollView::ResetPosition);
}

Panel* ScrollView::panel() const {
  Panel* p = GetComponent<Panel>();
  if (!p) Log::Warning("ScrollView on '" + name() + "' has no Panel on its object");
  return p;
}

bool ScrollView::ContentBounds(UiBox& out) const {
  bool any = false;
  UiBox all;
  for (const Transform* child : transform()->children()) {
    UiBox b;
    if (!UiBounds::Relative(*transform(), *child, b)) continue;
    // The first box found seeds the union, so the starting value of the box cannot stretch it.
    if (!any) all = b;
    all.min = glm::min(all.min, b.min);
    all.max = glm::max(all.max, b.max);
    any = true;
  }
  out = all;
  return any;
}

void ScrollView::MoveRelative(Vec2 delta) {
  Transform* t = transform();
  // The delta is in this object's units but localPosition is in the parent's, hence scale, then
  // rotation. At scale 2 a delta of 10 moves the position by 20 and clipOffset by -10.
  t->localPosition += t->localRotation * (t->localScale * Vec3(delta, 0));
  if (Panel* p = GetComponent<Panel>()) p->clipOffset -= delta;
}

void ScrollView::ResetPosition() {
  Panel* p = panel();
  UiBox content;
  if (!p || !ContentBounds(content)) return;
  const UiBox region = p->localClipRect();
  const Vec2 po = PivotOffset(contentPivot);
  // Takes the same relative point of both boxes. For content 0 to 500 and region 100 to 400, a
  // pivot offset of 0 gives a delta of 100, and 1 gives -100.
  const Vec2 contentPoint = content.min + content.size() * po;
  const Vec2 regionPoint = region.min + region.size() * po;
  // Content moves by the difference; only along the axes the view scrolls.
  Vec2 delta = regionPoint - contentPoint;
  if (movement == ScrollMovement::Horizontal) delta.y = 0;
  if (movement == ScrollMovement::Vertical) delta.x = 0;
  MoveRelative(delta);
}

// Returns how far the content must move. Content 150 to 650 in region 100 to 400 exceeds it by
// 200, so the region widens to -100 to 600 and the offset is -50. The content then ends at 100 to
// 600 and covers the region. Smaller content is instead pushed fully inside.
Vec2 ScrollView::ConstrainOffset(const UiBox& content, const UiBox& regionIn) const {
  UiBox region = regionIn;
  Vec2 offset(0);
  for (int axis = 0; axis < 2; ++axis) {
    const float contentSize = content.max[axis] - content.min[axis];
    const float regionSize = region.max[axis] - region.min[axis];
    // Larger content may slide as far as it still covers the region.
    if (contentSize > regionSize) {
      const float diff = contentSize - regionSize;
      region.min[axis] -= diff;
      region.max[axis] += diff;
    }
    if (content.min[axis] < region.min[axis]) offset[axis] += region.min[axis] - content.min[axis];
    if (content.max[axis] > region.max[axis]) offset[axis] -= content.max[axis] - region.max[axis];
  }
  return offset;
}

bool ScrollView::RestrictWithinBounds() {
  Panel* p = panel();
  UiBox content;
  if (!p || !ContentBounds(content)) return false;
  Vec2 offset = ConstrainOffset(content, p->localClipRect());
  if (movement == ScrollMovement::Horizontal) offset.y = 0;
  if (movement == ScrollMovement::Vertical) offset.x = 0;
  // Treats tiny rounding remainders as already in place, so true means the content really moved.
  if (glm::length(offset) < 1e-4f) return false;
  MoveRelative(offset);
  return true;
}

bool ScrollView::shouldMoveHorizontally() const {
  if (movement == ScrollMovement::Vertical) return false;
  const Panel* p = GetComponent<Panel>();
  UiBox content;
  if (!p || !ContentBounds(content)) return false;
  // The small margin keeps content of the region's own size from counting as larger through
  // rounding.
  return content.size().x > p->localClipRect().size().x + 1e-3f;
}

bool ScrollView::shouldMoveVertically() const {
  if (movement == ScrollMovement::Horizontal) return false;
  const Panel* p = GetComponent<Panel>();
  UiBox content;
  if (!p || !ContentBounds(content)) return false;
  return content.size().y > p->localClipRect().size().y + 1e-3f;
}

void ScrollView::Press(bool pressed) {
  // Repeated presses, and releases without a press, raise no events.
  if (pressed == dragging_) return;
  dragging_ = pressed;
  if (pressed) {
    OnDragStarted.Invoke();
  } else {
    // Runs before the event so that listeners such as CenterOnChild measure the settled position.
    if (restrictWithinPanel) RestrictWithinBounds();
    OnDragFinished.Invoke();
  }
}

void ScrollView::Drag(Vec2 uiDelta) {
  const UiRoot* root = UiRoot::Of(transform());
  if (!root) return;
  // The finger's delta in this object's own units.
  const Mat4 toUi = root->transform()->worldToLocalMatrix() * transform()->localToWorldMatrix();
  // The zero w makes this a direction, so the translation between the two spaces is left out.
  Vec2 delta = Vec2(glm::inverse(toUi) * Vec4(uiDelta, 0, 0));
  if (movement == ScrollMovement::Horizontal) delta.y = 0;
  if (movement == ScrollMovement::Vertical) delta.x = 0;
  // Content that fits along an axis stays put on that axis.
  if (disableDragIfFits) {
    if (!shouldMoveHorizontally()) delta.x = 0;
    if (!shouldMoveVertically()) delta.y = 0;
  }
  MoveRelative(delta);
  // Limits every drag step, so the content cannot be pulled past its edge even while the finger is
  // down.
  if (restrictWithinPanel) RestrictWithinBounds();
}

}  // namespace fw
