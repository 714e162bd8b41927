// The base of everything placed in UI space: a rect (width × height around the transform's origin,
// placed by `pivot`), a depth that orders drawing and touches among widgets of the same panel, a
// colour, and an alpha (the colour's alpha) that multiplies down the hierarchy: a widget shows
// color.a × the alpha of every widget and panel above it. A plain Widget draws nothing; it is a
// container, or a touch area (with `blocksTouches` or a touch handler such as Button on the object).
//
// With an anchor other than None, the UiSystem places the widget's origin at that point of the
// visible screen plus anchorOffset (UI units) at the start of every frame.
#pragma once

#include <array>

#include "engine/anim/IAlphaTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/UiTypes.h"

namespace fw {

class UiRoot;

class Widget : public Component, public IAlphaTarget {
 public:
  FW_COMPONENT(Widget)

  float width = 100.0f;
  float height = 100.0f;
  UiPivot pivot = UiPivot::Center;
  int depth = 0;
  Color color = Color::White();
  bool blocksTouches = false;  // takes touches even without a handler, so they do not reach below
  UiAnchor anchor = UiAnchor::None;
  Vec2 anchorOffset{0, 0};

  float alpha() const override { return color.a; }
  void SetAlpha(float a) override;  // clamped to 0..1
  // color.a times the alpha of every enabled widget and panel above (and a panel on this object).
  float finalAlpha() const;

  // The rect in the widget's own space: the origin is the pivot point.
  UiBox localRect() const;
  // Corners in UI space: bottom-left, bottom-right, top-right, top-left. False without a UiRoot.
  bool UiCorners(std::array<Vec2, 4>& out) const;
  // The axis-aligned box around the corners in UI space (empty at the origin without a root).
  UiBox UiBounds() const;
  UiRoot* root() const;

  // Whether the UiSystem makes a draw item of it (labels and sprites do).
  virtual bool draws() const { return false; }

  static void Describe(TypeBuilder<Widget>& t);
};

}  // namespace fw
