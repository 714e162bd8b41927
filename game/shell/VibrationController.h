// The vibration toggle of the settings panel. Key "Vibration_isOn" (1 on, anything else off,
// default on). Game code vibrates only while isOn (GameController::Vibrate).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class UiSprite;
class Button;
}  // namespace fw

namespace fw::game {

class VibrationController : public Component {
 public:
  FW_COMPONENT(VibrationController)

  static constexpr const char* kKey = "Vibration_isOn";

  // Read from the store on creation. A controller whose panel has never been active has not read
  // it yet; StoredIsOn() answers from the store directly.
  bool isOn = true;
  Ref<UiSprite> spr;
  Ref<Button> btn;
  std::string spriteOn;
  std::string spriteOff;
  Ref<Button> btnSounds;  // optional: enabled only while vibration is on

  void OnClick();
  void PublicOnClick();
  void Apply();

  static bool StoredIsOn();

  void OnCreate() override;
  static void Describe(TypeBuilder<VibrationController>& t);
};

}  // namespace fw::game
