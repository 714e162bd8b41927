/*
 * Drives the roulette button through three ways of paying for a spin: free, by video, or with
 * crystals. UpdateEffect picks the state from the cooldown flag and a stored count, and shows the
 * matching button. OnClick acts on that state, and the three paths meet in OnVideoShown, which
 * turns the wheel. When the wheel stops, its event calls UpdateEffect again, which closes the
 * loop.
 */
#include "game/economy/CustomTimeBasedItem.h"

#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/economy/CustomCurrencyController.h"
#include "game/economy/Roulette.h"
#include "game/services/AdsManager.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void CustomTimeBasedItem::Describe(TypeBuilder<CustomTimeBasedItem>& t) {
  t.Field("rouletteScript", &CustomTimeBasedItem::rouletteScript)
      .Field("freeButton", &CustomTimeBasedItem::freeButton)
      .Field("videoButton", &CustomTimeBasedItem::videoButton)
      .Field("crystalsButton", &CustomTimeBasedItem::crystalsButton)
      .Field("rouletteVideoShown", &CustomTimeBasedItem::rouletteVideoShown)
      .Field("state", &CustomTimeBasedItem::state)
      .Method("OnClick", &CustomTimeBasedItem::OnClick);
}
FW_REGISTER_COMPONENT(CustomTimeBasedItem)

std::string CustomTimeBasedItem::VideoShownKey(int index) {
  // Each button has its own count; index 3 gives "timebaseditem_3_video_shown".
  return Prefs::Key("timebaseditem_", index) + "_video_shown";
}

Roulette* CustomTimeBasedItem::Wheel() const {
  // The wheel assigned in the scene wins over the global one; the result may still be null, so
  // callers test it.
  if (Roulette* wheel = rouletteScript.Get()) return wheel;
  return Roulette::Instance.Get();
}

void CustomTimeBasedItem::OnEnable() {
  // UpdateEffect is virtual, so the base method pointer still reaches the version in this class.
  // OnDisable must pass the same pair.
  Roulette::OnRouletteStopped.Add(static_cast<TimeBasedItem*>(this), &TimeBasedItem::UpdateEffect);
}

void CustomTimeBasedItem::OnDisable() {
  Roulette::OnRouletteStopped.Remove(static_cast<TimeBasedItem*>(this), &TimeBasedItem::UpdateEffect);
}

void CustomTimeBasedItem::UpdateEffect() {
  Roulette* wheel = Wheel();
  const int maxCoins = wheel ? wheel->maxCoins : 4;
  // A count that was never stored reads as maxCoins, which is outside the video range below.
  rouletteVideoShown = Prefs::GetInt(VideoShownKey(itemIndex), maxCoins);
  GameObject* timer = widgets::Parent(timerLabel);
  if (available) {
    state = RouletteState::Free;
    rewardType = TypeOfReward::Free;
    if (timer) timer->SetActive(false);
    // A ready free spin refills the wheel, and the refilled count is stored below, so each
    // cooldown starts a new round.
    if (wheel) wheel->coins = maxCoins;
    widgets::SetActive(freeButton, true);
    widgets::SetActive(videoButton, false);
    widgets::SetActive(crystalsButton, false);
    if (wheel) widgets::SetEnabled(wheel->theButton, true);
    Prefs::SetInt(VideoShownKey(itemIndex), wheel ? wheel->coins : maxCoins);
    return;
  }
  if (timer) timer->SetActive(true);
  widgets::SetActive(freeButton, false);
  // With maxCoins 4, stored counts of 1, 2 and 3 offer a video spin; 0 means the round is used up,
  // and 4 means no spin of it has been recorded. Both of those lead to crystals.
  if (rouletteVideoShown >= 1 && rouletteVideoShown < maxCoins) {
    state = RouletteState::Video;
    rewardType = TypeOfReward::Video;
    widgets::SetActive(videoButton, true);
    widgets::SetActive(crystalsButton, false);
    if (wheel) widgets::SetEnabled(wheel->theButton, true);
  } else {
    state = RouletteState::Crystals;
    rewardType = TypeOfReward::Free;
    widgets::SetActive(videoButton, false);
    widgets::SetActive(crystalsButton, true);
    if (wheel) widgets::SetEnabled(wheel->theButton, false);
  }
}

void CustomTimeBasedItem::OnClick() {
  Roulette* wheel = Wheel();
  if (wheel && wheel->isToGive) return;  // the wheel is still turning towards its prize
  RewardedVideoController* wallet = Wallet();
  switch (state) {
    case RouletteState::Free:
    case RouletteState::Video:
      if (!wallet) return;
      // The button is bound first so that the wallet knows whom the reward is for; the dialog is
      // then opened and accepted in the same call, without waiting for a second tap.
      wallet->SetTimeBasedItem(this);
      wallet->ShowRewardDialog(rewardType, true);
      wallet->RewardDialogYes(false);
      break;
    case RouletteState::Crystals: {
      CustomCurrencyController* crystals = CustomCurrencyController::Instance.Get();
      if (!crystals || !wheel) return;
      // SpinRoulette takes the crystals before it returns true, so the wheel turns only after
      // payment. OnVideoShown is called directly here because no video is involved.
      if (crystals->SpinRoulette(wheel->crystalPrice)) {
        OnVideoShown();
      } else {
        if (wallet) wallet->PlayDeny();
        crystals->OpenNoCrystalsDialog();
      }
      break;
    }
  }
}

void CustomTimeBasedItem::OnVideoShown() {
  Roulette* wheel = Wheel();
  if (wheel) {
    // The wheel is started before the switch, so the counts stored below are those it holds after
    // ApplyRotation.
    wheel->ApplyRotation();
    switch (state) {
      case RouletteState::Free:
        Prefs::SetInt(VideoShownKey(itemIndex), wheel->coins);
        // Only the free spin restarts the cooldown; video and crystal spins leave the running one
        // alone.
        available = false;
        UpdateLastTime();
        break;
      case RouletteState::Video: Prefs::SetInt(VideoShownKey(itemIndex), wheel->coins); break;
      case RouletteState::Crystals: break;
    }
  }
  AdsManager::OnRewardedVideoShown.Remove(static_cast<TimeBasedItem*>(this), &TimeBasedItem::OnVideoShown);
  // The wallet binds a button's video callback only when the bound button changes; unbinding here
  // lets the next video spin bind it again, so every watched video spins the wheel.
  if (RewardedVideoController* wallet = Wallet(); wallet && wallet->currentTimeBasedItem.Get() == this) {
    wallet->ClearTimeBasedItem();
  }
}

}  // namespace fw::game
