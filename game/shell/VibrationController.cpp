/*
 * Keeps the vibration setting, its stored value and its button pictures in step. OnCreate loads
 * the state, OnClick flips and stores it, and both end in Apply, which redraws from `isOn`.
 */
#include "game/shell/VibrationController.h"

#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSprite.h"
#include "game/services/AnalyticsEventer.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void VibrationController::Describe(TypeBuilder<VibrationController>& t) {
  t.Field("isOn", &VibrationController::isOn)
      .Field("spr", &VibrationController::spr)
      .Field("btn", &VibrationController::btn)
      .Field("spriteOn", &VibrationController::spriteOn)
      .Field("spriteOff", &VibrationController::spriteOff)
      .Field("btnSounds", &VibrationController::btnSounds)
      .Method("OnClick", &VibrationController::OnClick)
      .Method("PublicOnClick", &VibrationController::PublicOnClick)
      .Method("Apply", &VibrationController::Apply);
}
FW_REGISTER_COMPONENT(VibrationController)

bool VibrationController::StoredIsOn() { return Prefs::GetInt(kKey, 1) == 1; }

void VibrationController::OnCreate() {
  isOn = StoredIsOn();
  Apply();
}

void VibrationController::OnClick() {
  isOn = !isOn;
  Prefs::SetInt(kKey, isOn ? 1 : 0);
  Apply();
}

// Logging follows the flip, so the event names the new state; OnClick alone changes the setting
// without an event.
void VibrationController::PublicOnClick() {
  OnClick();
  AnalyticsEventer::AddLog(isOn ? "Vibro On" : "Vibro Off");
}

// Only reads `isOn` and saves nothing, so code that sets the field directly must store it too.
void VibrationController::Apply() {
  widgets::SetSprite(spr, isOn ? spriteOn : spriteOff);
  widgets::SetNormalSprite(btn, isOn ? spriteOn : spriteOff);
  if (widgets::Present(btnSounds)) widgets::SetEnabled(btnSounds, isOn);
}

}  // namespace fw::game
