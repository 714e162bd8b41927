// Centres the scroll view above it on one of this object's children (a day of the daily reward
// calendar): CenterOn(child) moves the content so the child's origin sits at the centre of the
// clip region, along the axes the view scrolls. It happens at once (no spring), then OnCenter(the
// child's object) and the `onFinished` bindings run. When a drag of the scroll view ends, the
// child nearest the centre is centred (Recenter).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiCallback.h"

namespace fw {

class CenterOnChild : public Component {
 public:
  FW_COMPONENT(CenterOnChild)

  std::vector<UiCallback> onFinished;
  Event<GameObject*> OnCenter;

  void CenterOn(Transform* child);
  // Centres on the active child nearest to the region's centre.
  void Recenter();
  GameObject* centeredObject() const { return centered_.Get(); }
  ScrollView* scrollView() const;

  // Moves `view`'s content so `target`'s origin is at the centre of its clip region.
  static void CenterScrollViewOn(ScrollView& view, const Transform& target);

  static void Describe(TypeBuilder<CenterOnChild>& t);
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnDragFinished() { Recenter(); }
  Ref<GameObject> centered_;
  Ref<ScrollView> subscribed_;
};

}  // namespace fw
