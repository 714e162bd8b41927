/*
 * Keeps the shadow setting, its button and sprite, and the light in step. Creation reads the
 * stored value and a click flips and stores it; both end in Apply, which pushes isOn to the
 * widgets and to the light chosen by Target.
 */
#include "game/shell/ShadowController.h"

#include "engine/gfx/Light.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSprite.h"
#include "game/services/AnalyticsEventer.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void ShadowController::Describe(TypeBuilder<ShadowController>& t) {
  t.Field("isOn", &ShadowController::isOn)
      .Field("dirLight", &ShadowController::dirLight)
      .Field("spr", &ShadowController::spr)
      .Field("btn", &ShadowController::btn)
      .Field("spriteOn", &ShadowController::spriteOn)
      .Field("spriteOff", &ShadowController::spriteOff)
      .Field("btnSounds", &ShadowController::btnSounds)
      .Method("OnClick", &ShadowController::OnClick)
      .Method("PublicOnClick", &ShadowController::PublicOnClick)
      .Method("Apply", &ShadowController::Apply)
      .Method("ForceDisable", &ShadowController::ForceDisable);
}
FW_REGISTER_COMPONENT(ShadowController)

void ShadowController::OnCreate() {
  isOn = Prefs::GetInt(kKey, 1) == 1;
  Apply();
}

void ShadowController::OnClick() {
  isOn = !isOn;
  Prefs::SetInt(kKey, isOn ? 1 : 0);
  Apply();
}

void ShadowController::PublicOnClick() {
  OnClick();
  // Logged after OnClick has flipped isOn, so the entry names the new state.
  AnalyticsEventer::AddLog(isOn ? "Shadows On" : "Shadows Off");
}

void ShadowController::Apply() {
  widgets::SetSprite(spr, isOn ? spriteOn : spriteOff);
  widgets::SetNormalSprite(btn, isOn ? spriteOn : spriteOff);
  widgets::SetShadows(Target(), isOn);
  if (widgets::Present(btnSounds)) widgets::SetEnabled(btnSounds, isOn);
}

// Leaves isOn and the sprites alone, so the next Apply brings the shadows back if the setting is
// on.
void ShadowController::ForceDisable() { widgets::SetShadows(Target(), false); }

// Resolved on each call, not cached, so a change of dirLight or of the main light is picked up by
// the next Apply.
Ref<Light> ShadowController::Target() const {
  // A settings panel made from a template cannot reference the scene's light: it uses the main one.
  return widgets::Present(dirLight) ? dirLight : Ref<Light>(Light::Main());
}

}  // namespace fw::game
