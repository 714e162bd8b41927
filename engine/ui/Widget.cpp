/*
 * Works out a widget's effective alpha and its geometry. localRect sets the rect around the pivot,
 * UiCorners carries its corners into the root's space, and UiBounds boxes them. Nothing is cached
 * here, so each call walks the parents again.
 */
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiRoot.h"

namespace fw {

FW_REGISTER_COMPONENT(Widget)

void Widget::Describe(TypeBuilder<Widget>& t) {
  t.Field("width", &Widget::width)
      .Field("height", &Widget::height)
      .Field("pivot", &Widget::pivot)
      .Field("depth", &Widget::depth)
      .Field("color", &Widget::color)
      .Field("blocksTouches", &Widget::blocksTouches)
      .Field("anchor", &Widget::anchor)
      .Field("anchorOffset", &Widget::anchorOffset)
      .Method("SetAlpha", static_cast<void (Widget::*)(float)>(&Widget::SetAlpha));
}

void Widget::SetAlpha(float a) { color.a = std::clamp(a, 0.0f, 1.0f); }

float Widget::finalAlpha() const {
  float a = color.a;
  if (const Panel* p = GetComponent<Panel>(); p && p->enabled()) a *= p->alpha();
  // Own alpha 0.5, a parent widget at 0.8 and its panel at 0.5 give 0.2.
  for (const Transform* t = transform()->parent(); t; t = t->parent()) {
    if (const Widget* w = t->GetComponent<Widget>(); w && w->enabled()) a *= w->color.a;
    if (const Panel* p = t->GetComponent<Panel>(); p && p->enabled()) a *= p->alpha();
    // Tested after multiplying, so the root object's own widget and panel still count, but nothing
    // above them.
    if (t->GetComponent<UiRoot>()) break;
  }
  return a;
}

UiBox Widget::localRect() const {
  const Vec2 po = PivotOffset(pivot);
  UiBox r;
  // TopRight at 100 × 40 gives min (-100, -40) and max (0, 0).
  r.min = {-po.x * width, -po.y * height};
  r.max = {r.min.x + width, r.min.y + height};
  return r;
}

UiRoot* Widget::root() const { return UiRoot::Of(transform()); }

bool Widget::UiCorners(std::array<Vec2, 4>& out) const {
  const UiRoot* r = root();
  if (!r) return false;
  // Passing through world space cancels the root's own placement and scale, leaving UI units.
  const Mat4 m = r->transform()->worldToLocalMatrix() * transform()->localToWorldMatrix();
  const UiBox b = localRect();
  const Vec2 local[4] = {{b.min.x, b.min.y}, {b.max.x, b.min.y}, {b.max.x, b.max.y}, {b.min.x, b.max.y}};
  for (int i = 0; i < 4; ++i) {
    const Vec4 p = m * Vec4(local[i], 0, 1);
    out[static_cast<std::size_t>(i)] = {p.x, p.y};
  }
  return true;
}

UiBox Widget::UiBounds() const {
  std::array<Vec2, 4> c;
  UiBox box;
  if (!UiCorners(c)) return box;
  // Starts from a real corner; the default (0, 0) would stretch the box to the origin.
  box.min = box.max = c[0];
  for (const Vec2& p : c) {
    box.min = glm::min(box.min, p);
    box.max = glm::max(box.max, p);
  }
  return box;
}

}  // namespace fw
