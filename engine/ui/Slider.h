// A value from 0 to 1 set by pressing or dragging along the slider (the painting tool's brush
// size). The touch area is the Widget on the slider's object; the value follows the touch point
// across the `background` widget (or that touch area) in `fillDirection`. The `foreground` shows
// the value: a sprite's fill amount, or for any other widget its width (height when vertical) as
// that share of the background's. An optional `thumb` moves to the value's point.
// Every change of value (touch or code) runs `onChange` and then OnValueChanged(value).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/UiCallback.h"
#include "engine/ui/UiTouchHandler.h"
#include "engine/ui/Widget.h"

namespace fw {

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component, public UiTouchHandler {
 public:
  FW_COMPONENT(Slider)

  Ref<Widget> foreground;
  Ref<Widget> background;
  Ref<Transform> thumb;
  SliderDirection fillDirection = SliderDirection::LeftToRight;
  int numberOfSteps = 0;  // 2 or more snaps the value to that many evenly spaced values
  std::vector<UiCallback> onChange;
  Event<float> OnValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  // Shows the value on the foreground and thumb (done by every change and before the first frame).
  void ForceUpdate();
  // The value at a point in UI space, from the background's rect.
  float ValueAt(Vec2 uiPoint) const;

  void OnUiPress(bool pressed, Vec2 uiPoint) override;
  void OnUiDrag(Vec2 uiDelta, Vec2 uiPoint) override;

  static void Describe(TypeBuilder<Slider>& t);
  void OnStart() override;

 private:
  Widget* Track() const;
  float Snap(float v) const;
  float value_ = 1.0f;
};

}  // namespace fw

FW_ENUM_NAMES(fw::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")
