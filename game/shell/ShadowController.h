// The real-time shadows toggle of the settings panel: the scene's directional light (dirLight, or
// the main light when it is not set) casts hard shadows while on. Key "Shadow_isOn" (1 on, anything else off, default
// on).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class UiSprite;
class Button;
class Light;
}  // namespace fw

namespace fw::game {

class ShadowController : public Component {
 public:
  FW_COMPONENT(ShadowController)

  static constexpr const char* kKey = "Shadow_isOn";

  bool isOn = true;
  Ref<Light> dirLight;
  Ref<UiSprite> spr;
  Ref<Button> btn;
  std::string spriteOn;
  std::string spriteOff;
  Ref<Button> btnSounds;  // optional: enabled only while shadows are on

  void OnClick();
  void PublicOnClick();
  void Apply();
  void ForceDisable();  // no shadows; the stored setting is untouched

  void OnCreate() override;
  static void Describe(TypeBuilder<ShadowController>& t);

 private:
  Ref<Light> Target() const;  // dirLight, or the scene's main light when none is set
};

}  // namespace fw::game
