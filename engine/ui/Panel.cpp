/*
 * Computes a panel's effective opacity and its clip rectangle, in its own space and in that of the
 * UI root. Both are worked out afresh on each call from the current transforms and fields.
 */
#include "engine/ui/Panel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/Widget.h"

namespace fw {

FW_REGISTER_COMPONENT(Panel)

void Panel::Describe(TypeBuilder<Panel>& t) {
  t.Field("alpha", &Panel::alpha_)
      .Field("depth", &Panel::depth)
      .Field("clipping", &Panel::clipping)
      .Field("baseClipRegion", &Panel::baseClipRegion)
      .Field("clipOffset", &Panel::clipOffset)
      .Method("SetAlpha", static_cast<void (Panel::*)(float)>(&Panel::SetAlpha));
}

void Panel::SetAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }

// Multiplies from this object up to the root. Alpha 0.5, a widget here at 0.8 and a parent panel
// at 0.5 give 0.2.
float Panel::finalAlpha() const {
  float a = alpha_;
  if (const Widget* w = GetComponent<Widget>(); w && w->enabled()) a *= w->color.a;
  for (const Transform* t = transform()->parent(); t; t = t->parent()) {
    if (const Widget* w = t->GetComponent<Widget>(); w && w->enabled()) a *= w->color.a;
    if (const Panel* p = t->GetComponent<Panel>(); p && p->enabled()) a *= p->alpha();
    // Checked last, so a widget or panel on the root's object still counts.
    if (t->GetComponent<UiRoot>()) break;
  }
  return a;
}

UiBox Panel::localClipRect() const {
  const Vec2 c = Vec2(baseClipRegion.x, baseClipRegion.y) + clipOffset;
  // Absolute sizes keep min at or below max. Size 300 by 200 at the origin with clipOffset (50, 0)
  // spans (-100, -100) to (200, 100).
  const Vec2 half = Vec2(std::abs(baseClipRegion.z), std::abs(baseClipRegion.w)) * 0.5f;
  return {c - half, c + half};
}

bool Panel::UiClipRect(UiBox& out) const {
  const UiRoot* root = UiRoot::Of(transform());
  if (!root) return false;
  const Mat4 m = root->transform()->worldToLocalMatrix() * transform()->localToWorldMatrix();
  const UiBox b = localClipRect();
  const Vec2 corners[4] = {{b.min.x, b.min.y}, {b.max.x, b.min.y}, {b.max.x, b.max.y}, {b.min.x, b.max.y}};
  for (int i = 0; i < 4; ++i) {
    const Vec4 p = m * Vec4(corners[i], 0, 1);
    const Vec2 q(p.x, p.y);
    // The first corner replaces whatever the caller's box held, so the old contents cannot widen
    // the result.
    if (i == 0) out.min = out.max = q;
    out.min = glm::min(out.min, q);
    out.max = glm::max(out.max, q);
  }
  return true;
}

}  // namespace fw
