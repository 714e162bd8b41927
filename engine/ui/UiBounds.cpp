/*
 * Walks a subtree depth first, growing one box around the corners of its enabled widgets in the
 * target's space, with the box and its found flag shared by every recursive call.
 */
#include "engine/ui/UiBounds.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Widget.h"

namespace fw {
namespace {

void Visit(const Mat4& toRelative, const Transform& t, bool includeInactive, bool& any, UiBox& out) {
  // An inactive object hides its whole subtree; a disabled widget below hides only itself.
  if (!includeInactive && !t.gameObject()->activeSelf()) return;
  const Mat4 m = toRelative * t.localToWorldMatrix();
  for (const auto& c : t.gameObject()->components()) {
    const auto* w = dynamic_cast<const Widget*>(c.get());
    if (!w || !w->enabled() || w->IsDestroying()) continue;
    const UiBox r = w->localRect();
    // All four corners count because rotation moves them: 100 x 20 turned 90 degrees spans 20 x
    // 100.
    const Vec2 corners[4] = {{r.min.x, r.min.y}, {r.max.x, r.min.y}, {r.max.x, r.max.y}, {r.min.x, r.max.y}};
    for (const Vec2& corner : corners) {
      const Vec4 p = m * Vec4(corner, 0, 1);
      const Vec2 q(p.x, p.y);
      // The first corner seeds the box; otherwise the default box would be counted in.
      if (!any) out.min = out.max = q;
      any = true;
      out.min = glm::min(out.min, q);
      out.max = glm::max(out.max, q);
    }
  }
  for (const Transform* child : t.children()) Visit(toRelative, *child, includeInactive, any, out);
}

}  // namespace

bool UiBounds::Relative(const Transform& relativeTo, const Transform& content, UiBox& out, bool includeInactive) {
  bool any = false;
  out = {};
  Visit(relativeTo.worldToLocalMatrix(), content, includeInactive, any, out);
  return any;
}

}  // namespace fw
