/*
 * Converts between the world and the root's local space, and keeps UiSystem's list of roots in
 * step with enabling and disabling.
 */
#include "engine/ui/UiRoot.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiSystem.h"

namespace fw {

FW_REGISTER_COMPONENT(UiRoot)

void UiRoot::Describe(TypeBuilder<UiRoot>& t) {
  t.Field("referenceWidth", &UiRoot::referenceWidth).Field("referenceHeight", &UiRoot::referenceHeight);
}

Vec2 UiRoot::referenceSize() const {
  // At least 1 each, since UiSystem divides by these sizes.
  return {static_cast<float>(std::max(1, referenceWidth)), static_cast<float>(std::max(1, referenceHeight))};
}

Vec2 UiRoot::WorldToUi(const Vec3& world) const {
  const Vec3 local = transform()->InverseTransformPoint(world);
  // Drops z, so a round trip through UiToWorld lands on the root's plane.
  return {local.x, local.y};
}

Vec3 UiRoot::UiToWorld(const Vec2& ui) const { return transform()->TransformPoint(Vec3(ui, 0)); }

UiRoot* UiRoot::Of(const Transform* t) {
  // By registered type rather than dynamic_cast: anchored widgets ask this every frame.
  static const ComponentType& type = ComponentType::Of<UiRoot>();
  for (; t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if (c->type().IsA(type) && !c->IsDestroying()) return static_cast<UiRoot*>(c.get());
  return nullptr;
}

void UiRoot::OnEnable() { UiSystem::Get().Register(this); }
void UiRoot::OnDisable() {
  // Of() doesn't create the system, unlike Get(), so disabling during shutdown can't bring it
  // back.
  if (UiSystem* ui = UiSystem::Of()) ui->Unregister(this);
}

}  // namespace fw
