// Tapping its object (or calling OnClick) centres the nearest CenterOnChild above it on this object;
// without one, the scroll view above is centred on it directly.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/UiTouchHandler.h"

namespace fw {

class CenterOnClick : public Component, public UiTouchHandler {
 public:
  FW_COMPONENT(CenterOnClick)

  void OnClick();
  void OnUiClick() override { OnClick(); }

  static void Describe(TypeBuilder<CenterOnClick>& t);
};

}  // namespace fw
