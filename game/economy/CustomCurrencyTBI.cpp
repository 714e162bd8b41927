/*
 * A cooldown button that offers crystals for a rewarded video. A tap while available opens the
 * controller's reward dialog, which subscribes this button to the video event; OnVideoShown then
 * pays, restarts the cooldown and closes the dialog.
 */
#include "game/economy/CustomCurrencyTBI.h"

#include "game/economy/CustomCurrencyController.h"
#include "game/economy/CustomCurrencyData.h"

namespace fw::game {

void CustomCurrencyTBI::Describe(TypeBuilder<CustomCurrencyTBI>& t) { t.Field("ccc", &CustomCurrencyTBI::ccc); }
FW_REGISTER_COMPONENT(CustomCurrencyTBI)

void CustomCurrencyTBI::OnStart() {
  TimeBasedItem::OnStart();
  ccc = CustomCurrencyController::Instance;
  CheckLastTimeOnStart();
  CreateAnalitycsEvent();
}

void CustomCurrencyTBI::ShowUserDialog() {
  if (available) {
    // Falls back to the static instance when ccc is empty, as it is before OnStart.
    if (CustomCurrencyController* controller = ccc ? ccc.Get() : CustomCurrencyController::Instance.Get()) {
      controller->ShowRewardDialog(this);
    }
    return;
  }
  if (RewardedVideoController* wallet = Wallet()) wallet->PlayDeny();
}

void CustomCurrencyTBI::OnVideoShown() {
  // Stops a second payment: once a video has been rewarded, available stays false until the
  // cooldown makes the button ready again.
  if (!available) return;
  if (rewardType == TypeOfReward::Video || rewardType == TypeOfReward::Nomoney) {
    if (CustomCurrencyData* store = CustomCurrencyData::Instance.Get()) {
      store->AddCustomCurrency(store->videoRewardAmount, true);
    }
  }
  UpdateLastTime();
  available = false;
  UpdateEffect();
  if (CustomCurrencyController* controller = ccc ? ccc.Get() : CustomCurrencyController::Instance.Get()) {
    controller->CloseRewardDialog();
  }
}

}  // namespace fw::game
