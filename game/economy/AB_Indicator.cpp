/*
 * Switches one icon object on or off with the flag that the shared IndicatorController sends to
 * its listeners. Enabling and starting both run Subscribe, which ends by asking the controller for
 * an update, and disabling takes the listener off again.
 */
#include "game/economy/AB_Indicator.h"

#include "game/economy/IndicatorController.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void AB_Indicator::Describe(TypeBuilder<AB_Indicator>& t) {
  t.Field("indicatorIcon", &AB_Indicator::indicatorIcon).Method("UpdateIndicator", &AB_Indicator::UpdateIndicator);
}
FW_REGISTER_COMPONENT(AB_Indicator)

void AB_Indicator::Subscribe() {
  IndicatorController* controller = IndicatorController::Instance.Get();
  // The controller may not exist yet at enable time; the later call from OnStart then does the
  // subscribing.
  if (!controller) return;
  // Enabling and the first frame both subscribe; one entry is enough to show the icon.
  controller->OnUpdateIndicator.Remove(this, &AB_Indicator::UpdateIndicator);
  controller->OnUpdateIndicator.Add(this, &AB_Indicator::UpdateIndicator);
  controller->UpdateIndicators(false);
}

void AB_Indicator::OnDisable() {
  if (IndicatorController* controller = IndicatorController::Instance.Get()) {
    controller->OnUpdateIndicator.Remove(this, &AB_Indicator::UpdateIndicator);
  }
}

void AB_Indicator::UpdateIndicator(bool isActive) { widgets::SetActive(indicatorIcon, isActive); }

}  // namespace fw::game
