// A control's press and release as bindable calls: a touch that goes down on this object's widget
// runs `onPress`, its release runs `onRelease` (the touch rotator's OnPress(true) and OnPress(false)).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/UiCallback.h"
#include "engine/ui/UiTouchHandler.h"

namespace fw::game {

class PressRelay : public Component, public UiTouchHandler {
 public:
  FW_COMPONENT(PressRelay)
  static void Describe(TypeBuilder<PressRelay>& t);

  std::vector<UiCallback> onPress;
  std::vector<UiCallback> onRelease;

  void OnUiPress(bool pressed, Vec2 uiPoint) override;
};

}  // namespace fw::game
