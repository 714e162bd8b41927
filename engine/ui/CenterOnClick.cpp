/*
 * Passes a tap on to whatever centres the content above this object. The search starts at the
 * parent, so a CenterOnChild or ScrollView on this same object is not considered.
 */
#include "engine/ui/CenterOnClick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CenterOnChild.h"

namespace fw {

FW_REGISTER_COMPONENT(CenterOnClick)

void CenterOnClick::Describe(TypeBuilder<CenterOnClick>& t) { t.Method("OnClick", &CenterOnClick::OnClick); }

void CenterOnClick::OnClick() {
  Transform* parent = transform()->parent();
  if (!parent) return;
  if (CenterOnChild* center = parent->GetComponentInParent<CenterOnChild>()) {
    // A disabled CenterOnChild still ends the search, so the tap then does nothing.
    if (center->enabled()) center->CenterOn(transform());
    return;
  }
  if (ScrollView* view = parent->GetComponentInParent<ScrollView>())
    CenterOnChild::CenterScrollViewOn(*view, *transform());
}

}  // namespace fw
