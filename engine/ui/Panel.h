// Groups widgets for drawing order and fading, and optionally clips them to a rect (scroll views).
// Every widget below a panel draws after the widgets of panels with a lower depth; the panel's
// alpha multiplies theirs. The clip region is a rect in the panel's own space centred at
// (baseClipRegion.x, baseClipRegion.y) + clipOffset, of size baseClipRegion.z × .w; scroll views
// move the panel and shift clipOffset the other way, so the region stays put on screen while the
// content slides. Touches outside a clipping panel's region do not reach its widgets.
#pragma once

#include <cstdint>

#include "engine/anim/IAlphaTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/UiTypes.h"

namespace fw {

enum class UiClipping : std::uint8_t { None, Clip, ConstrainButDontClip };

class Panel : public Component, public IAlphaTarget {
 public:
  FW_COMPONENT(Panel)

  int depth = 0;
  UiClipping clipping = UiClipping::None;
  Vec4 baseClipRegion{0, 0, 300, 200};  // centre x, y and width, height in the panel's space
  Vec2 clipOffset{0, 0};

  float alpha() const override { return alpha_; }
  void SetAlpha(float a) override;  // clamped to 0..1
  // This panel's alpha times every enabled widget and panel above it.
  float finalAlpha() const;
  bool clips() const { return clipping == UiClipping::Clip; }
  // The clip region in the panel's own space, offset included.
  UiBox localClipRect() const;
  // The clip region in UI space (the box around it when the panel is rotated); false without a root.
  bool UiClipRect(UiBox& out) const;

  static void Describe(TypeBuilder<Panel>& t);

 private:
  float alpha_ = 1.0f;
};

}  // namespace fw

FW_ENUM_NAMES(fw::UiClipping, "None", "Clip", "ConstrainButDontClip")
