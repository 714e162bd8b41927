// The top of a UI tree and the virtual portrait screen it lays out.
//
// UI space is the UiRoot object's local space in virtual units: origin at the centre of the
// reference area (1080 × 1920 by default), X to the right, Y up, as the common UI kits place
// widgets. The reference area spans x in [−540, 540] and y in [−960, 960]. A widget's place in UI
// space comes from its transform relative to the root (parents, position, rotation and scale all
// count), so position, rotation and scale tweens move widgets like any other object.
//
// Scale rule ("fit"): the whole reference area is always visible. It is scaled by min(screen width /
// reference width, screen height / reference height) and centred, so UI space's origin is the
// screen's centre. On a screen of another shape the visible area reaches beyond the reference area
// on one axis (UiSystem::VisibleRect); widgets anchored to an edge or corner (Widget::anchor) follow
// the visible area's edges, others stay put relative to the centre. Nothing is cropped, so no
// button can end up off-screen. The windowed renderer applies the same rule (render::VirtualScreen).
//
// Only widgets below a UiRoot are drawn and receive touches.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class UiRoot : public Component {
 public:
  FW_COMPONENT(UiRoot)

  int referenceWidth = 1080;
  int referenceHeight = 1920;

  Vec2 referenceSize() const;
  // UI space of this root to and from the world.
  Vec2 WorldToUi(const Vec3& world) const;
  Vec3 UiToWorld(const Vec2& ui) const;
  // The nearest root at or above `t`, or null.
  static UiRoot* Of(const Transform* t);

  static void Describe(TypeBuilder<UiRoot>& t);
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fw
