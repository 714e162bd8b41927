// Shows MicInput::MicLoudness: a filled bar (the square root of the peak power, so speech moves it
// visibly) and a label with the value.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"

namespace fw::game {

class MicLoudnessMeter : public Component {
 public:
  FW_COMPONENT(MicLoudnessMeter)
  static void Describe(TypeBuilder<MicLoudnessMeter>& t);

  Ref<UiSprite> bar;
  Ref<Label> label;

  void OnUpdate() override;
};

}  // namespace fw::game
