/*
 * Slides a scroll view so that a chosen child, or the one nearest the clip centre, sits in the
 * middle. While enabled it listens for the end of the view's drags, which leads through Recenter
 * to CenterOn and then to the callbacks.
 */
#include "engine/ui/CenterOnChild.h"

#include <limits>

#include "engine/ui/Panel.h"

namespace fw {

FW_REGISTER_COMPONENT(CenterOnChild)

void CenterOnChild::Describe(TypeBuilder<CenterOnChild>& t) {
  t.Field("onFinished", &CenterOnChild::onFinished).Method("Recenter", &CenterOnChild::Recenter);
}

ScrollView* CenterOnChild::scrollView() const { return GetComponentInParent<ScrollView>(); }

void CenterOnChild::CenterScrollViewOn(ScrollView& view, const Transform& target) {
  const Panel* p = view.GetComponent<Panel>();
  if (!p) return;
  const Vec3 local = view.transform()->InverseTransformPoint(target.position());
  // With the clip centre at x 0 and the target at x 120, the offset is 120. Moving the content by
  // -120 raises clipOffset by 120, so the clip centre lands on the target.
  Vec2 offset = Vec2(local.x, local.y) - p->localClipRect().center();
  if (view.movement == ScrollMovement::Horizontal) offset.y = 0;
  if (view.movement == ScrollMovement::Vertical) offset.x = 0;
  view.MoveRelative(-offset);
}

void CenterOnChild::CenterOn(Transform* child) {
  ScrollView* view = scrollView();
  if (!child || !view) return;
  CenterScrollViewOn(*view, *child);
  centered_ = child->gameObject();
  // An OnCenter listener may destroy this component, so the reference is checked before onFinished
  // is read.
  Ref<CenterOnChild> self(this);
  OnCenter.Invoke(child->gameObject());
  if (self) UiCallback::ExecuteAll(onFinished);
}

void CenterOnChild::Recenter() {
  ScrollView* view = scrollView();
  const Panel* p = view ? view->GetComponent<Panel>() : nullptr;
  if (!p) return;
  const Vec2 centre = p->localClipRect().center();
  Transform* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (Transform* child : transform()->children()) {
    if (!child->gameObject()->activeSelf()) continue;
    const Vec3 local = view->transform()->InverseTransformPoint(child->position());
    const float d = glm::distance(Vec2(local.x, local.y), centre);
    // The strict comparison lets the earlier child win a tie.
    if (d < bestDistance) {
      bestDistance = d;
      best = child;
    }
  }
  if (best) CenterOn(best);
}

void CenterOnChild::OnEnable() {
  if (ScrollView* view = scrollView()) {
    view->OnDragFinished.Add(this, &CenterOnChild::OnDragFinished);
    subscribed_ = view;
  }
}

void CenterOnChild::OnDisable() {
  // Uses the remembered view, since a lookup could find another one after reparenting.
  if (ScrollView* view = subscribed_.Get()) view->OnDragFinished.Remove(this, &CenterOnChild::OnDragFinished);
  subscribed_.Reset();
}

}  // namespace fw
