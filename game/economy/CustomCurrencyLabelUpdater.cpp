/*
 * Keeps a label in step with the crystal balance by listening to the store's change event while
 * enabled. Each announcement reaches two handlers, one for the text and one for the pulse.
 * References are resolved at start, and both handlers do nothing while theirs is still empty.
 */
#include "game/economy/CustomCurrencyLabelUpdater.h"

#include <string>

#include "engine/anim/TweenScale.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "game/economy/CustomCurrencyData.h"

namespace fw::game {

void CustomCurrencyLabelUpdater::Describe(TypeBuilder<CustomCurrencyLabelUpdater>& t) {
  t.Field("currencyLabel", &CustomCurrencyLabelUpdater::currencyLabel)
      .Field("scaleTween", &CustomCurrencyLabelUpdater::scaleTween)
      .Field("ccd", &CustomCurrencyLabelUpdater::ccd);
}
FW_REGISTER_COMPONENT(CustomCurrencyLabelUpdater)

void CustomCurrencyLabelUpdater::OnEnable() {
  CustomCurrencyData::OnCustomCurrencyChange.Add(this, &CustomCurrencyLabelUpdater::UpdateCurrencyLabel);
  CustomCurrencyData::OnCustomCurrencyChange.Add(this, &CustomCurrencyLabelUpdater::PlayEffect);
}

void CustomCurrencyLabelUpdater::OnDisable() {
  // The event is static and outlives this component, so both handlers added in OnEnable must come
  // off here.
  CustomCurrencyData::OnCustomCurrencyChange.Remove(this, &CustomCurrencyLabelUpdater::UpdateCurrencyLabel);
  CustomCurrencyData::OnCustomCurrencyChange.Remove(this, &CustomCurrencyLabelUpdater::PlayEffect);
}

void CustomCurrencyLabelUpdater::OnStart() {
  ccd = CustomCurrencyData::Instance;
  if (!currencyLabel) currencyLabel = gameObject()->GetComponentInChildren<Label>(true);
  if (!scaleTween) {
    scaleTween = gameObject()->GetComponentInChildren<TweenScale>(true);
    // Found here, it is a pulse: it must not play by itself.
    if (TweenScale* tween = scaleTween.Get()) tween->SetEnabled(false);
  }
  // The event reports only changes, so the balance already loaded has to be written once by hand.
  // Calling the text handler directly shows it without a pulse.
  if (ccd && currencyLabel) UpdateCurrencyLabel(ccd->currentValue, false);
}

void CustomCurrencyLabelUpdater::UpdateCurrencyLabel(int value, bool) {
  if (Label* label = currencyLabel.Get()) label->SetText(std::to_string(value));
}

void CustomCurrencyLabelUpdater::PlayEffect(int, bool isAddAchievement) {
  TweenScale* tween = scaleTween.Get();
  // The flag passed with the change decides the pulse, not the sign or size of the amount.
  if (!isAddAchievement || !tween) return;
  // Rewinding first lets a change that arrives during a pulse restart it from the beginning.
  tween->ResetToBeginning();
  tween->PlayForward();
}

}  // namespace fw::game
