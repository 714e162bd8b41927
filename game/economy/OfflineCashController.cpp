/*
 * Pays the piggy bank for time away and lets the player empty or enlarge it. Start and resume both
 * run Initialization, which first refreshes the capacity, then adds the earnings since the stored
 * moment and redraws the display. Pause and quit store a new moment, so time spent playing earns
 * nothing. Level, money and moment live in the preferences and are read back from there, so a
 * change has to be stored before the method that re-reads it is called.
 */
#include "game/economy/OfflineCashController.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/device/Clock.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/economy/RewardedVideoController.h"
#include "game/shell/SoundPlayer.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void OfflineCashController::Describe(TypeBuilder<OfflineCashController>& t) {
  t.Field("currentMoney", &OfflineCashController::currentMoney)
      .Field("maxMoney", &OfflineCashController::maxMoney)
      .Field("moneyPerHour", &OfflineCashController::moneyPerHour)
      .Field("moneyLabel", &OfflineCashController::moneyLabel)
      .Field("takeButton", &OfflineCashController::takeButton)
      .Field("moneySlider", &OfflineCashController::moneySlider)
      .Field("maxUpgradeLvl", &OfflineCashController::maxUpgradeLvl)
      .Field("currentUpgradeLvl", &OfflineCashController::currentUpgradeLvl)
      .Field("upgradePrice", &OfflineCashController::upgradePrice)
      .Field("upgradeButton", &OfflineCashController::upgradeButton)
      .Field("upgradePriceLabel", &OfflineCashController::upgradePriceLabel)
      .Field("hoursLabel", &OfflineCashController::hoursLabel)
      .Field("getRewardSound", &OfflineCashController::getRewardSound)
      .Field("pig2DSprite", &OfflineCashController::pig2DSprite)
      .Field("pigActiveSprite", &OfflineCashController::pigActiveSprite)
      .Field("pigInactiveSprite", &OfflineCashController::pigInactiveSprite)
      .Field("offlineCashUpgradePrefKey", &OfflineCashController::offlineCashUpgradePrefKey)
      .Field("offlineCashPrefKey", &OfflineCashController::offlineCashPrefKey)
      .Field("offlineTimerPrefKey", &OfflineCashController::offlineTimerPrefKey)
      .Field("rvc", &OfflineCashController::rvc)
      .Method("Initialization", &OfflineCashController::Initialization)
      .Method("UpdateUpgrade", &OfflineCashController::UpdateUpgrade)
      .Method("UpdateMoneyLabel", &OfflineCashController::UpdateMoneyLabel)
      .Method("UpdateMoneySlider", &OfflineCashController::UpdateMoneySlider)
      .Method("UpdatePigSprite", &OfflineCashController::UpdatePigSprite)
      .Method("SetOfflineTime", &OfflineCashController::SetOfflineTime)
      .Method("CollectMoney", &OfflineCashController::CollectMoney)
      .Method("UpgradeOfflineContainer", &OfflineCashController::UpgradeOfflineContainer);
}
FW_REGISTER_COMPONENT(OfflineCashController)

void OfflineCashController::OnStart() {
  rvc = RewardedVideoController::Instance;
  Initialization();
}

void OfflineCashController::OnApplicationPause(bool paused) {
  if (paused) {
    SetOfflineTime();
  } else {
    Initialization();
  }
}

void OfflineCashController::OnApplicationQuit() { SetOfflineTime(); }

void OfflineCashController::Initialization() {
  // Comes first because it sets maxMoney, which caps the earnings below, and keeps it at 0 or more
  // so that the clamp's bounds stay in order.
  UpdateUpgrade();
  currentMoney = Prefs::GetInt(offlineCashPrefKey, 0);
  difference = GetDifference();
  // With no stored moment the difference is zero, and with the clock set back it is negative;
  // either way nothing is paid and the stored moment is left alone.
  if (difference.Ticks() > 0) {
    // Single precision as the rate is specified; capped before the conversion so years away cannot
    // overflow it.
    const float earned = static_cast<float>(difference.TotalSeconds()) * static_cast<float>(moneyPerHour) / 3600.0f;
    const float capped = std::clamp(earned, 0.0f, static_cast<float>(maxMoney));
    // Summed in 64 bits because the two parts could together exceed an int, then capped again with
    // the old money included. At 1000 per hour and level 2, 90 minutes earn 1500; on top of 800
    // already banked that makes 2300, cut to the capacity of 2000.
    const std::int64_t total = static_cast<std::int64_t>(currentMoney) + static_cast<std::int64_t>(capped);
    currentMoney = static_cast<int>(std::clamp<std::int64_t>(total, 0, std::max(0, maxMoney)));
    Prefs::SetInt(offlineCashPrefKey, currentMoney);
    // The interval is paid: the next count starts here, so a start after a crash (no pause or quit
    // to move the moment) cannot pay it again.
    Prefs::SetDateTime(offlineTimerPrefKey, currentDate);
  }
  widgets::SetEnabled(takeButton, currentMoney != 0);
  // UpdateUpgrade has already drawn this label, but before the stored money was read and the
  // interval added, so it is drawn again.
  UpdateMoneyLabel();
  UpdatePigSprite();
}

void OfflineCashController::UpdateUpgrade() {
  currentUpgradeLvl = Prefs::GetInt(offlineCashUpgradePrefKey, 1);
  widgets::SetText(upgradePriceLabel, std::to_string(upgradePrice));
  widgets::SetText(hoursLabel, std::to_string(currentUpgradeLvl) + "h");
  // At the top level there is nothing left to buy, so the price and the button are hidden; nothing
  // in this class shows them again.
  if (currentUpgradeLvl >= maxUpgradeLvl) {
    if (Label* price = upgradePriceLabel.Get()) price->gameObject()->SetActive(false);
    widgets::SetActive(upgradeButton, false);
  }
  // A stored level from a damaged save must not overflow the capacity.
  const std::int64_t capacity = static_cast<std::int64_t>(currentUpgradeLvl) * moneyPerHour;
  maxMoney = static_cast<int>(std::clamp<std::int64_t>(capacity, 0, std::numeric_limits<int>::max()));
  UpdateMoneyLabel();
}

// Keeps the clock reading in currentDate because Initialization stores that same moment as the
// start of the next interval. A second reading there would drop the time between the two.
TimeSpan OfflineCashController::GetDifference() {
  currentDate = Clock::Now();
  oldDate = Prefs::GetDateTime(offlineTimerPrefKey).value_or(currentDate);
  return currentDate - oldDate;
}

void OfflineCashController::UpdateMoneyLabel() {
  if (Label* label = moneyLabel.Get()) label->SetText(std::to_string(currentMoney) + " / " + std::to_string(maxMoney));
  UpdateMoneySlider();
}

void OfflineCashController::UpdateMoneySlider() {
  if (UiSprite* slider = moneySlider.Get()) {
    // The fill is a share from 0 to 1, so 1500 of 2000 gives 0.75; a capacity of 0 would divide by
    // zero and shows an empty bar instead.
    slider->SetFillAmount(maxMoney > 0 ? static_cast<float>(currentMoney) / static_cast<float>(maxMoney) : 0.0f);
  }
}

void OfflineCashController::UpdatePigSprite() {
  widgets::SetSprite(pig2DSprite, currentMoney > 0 ? pigActiveSprite : pigInactiveSprite);
}

// Moves the start of the next interval to now, which is what keeps the hours since the last start
// or resume from being paid as time away.
void OfflineCashController::SetOfflineTime() {
  Prefs::SetDateTime(offlineTimerPrefKey, Clock::Now());
  Prefs::SetInt(offlineCashPrefKey, currentMoney);
}

void OfflineCashController::CollectMoney() {
  if (RewardedVideoController* wallet = RewardedVideoController::Instance.Get())
    wallet->AddCurrency(currentMoney, true);
  currentMoney = 0;
  // The emptied bank is stored at once; otherwise the next Initialization would read the old
  // amount back and it could be collected twice.
  Prefs::SetInt(offlineCashPrefKey, 0);
  widgets::SetEnabled(takeButton, false);
  UpdatePigSprite();
  UpdateMoneyLabel();
  if (SoundPlayer* player = SoundPlayer::Instance.Get()) player->PlaySound(getRewardSound, 1.0f);
}

void OfflineCashController::UpgradeOfflineContainer() {
  if (currentUpgradeLvl >= maxUpgradeLvl) return;
  RewardedVideoController* wallet = RewardedVideoController::Instance.Get();
  if (!wallet) return;
  // Too little money plays the deny sound and leaves the level and the wallet's money unchanged.
  if (wallet->currency < upgradePrice) {
    wallet->PlaySound(wallet->denySound);
    return;
  }
  wallet->AddCurrency(-upgradePrice, true);
  // UpdateUpgrade takes the level from this key, so the new one is stored first. Going from level
  // 3 to 4 at 1000 per hour raises the capacity from 3000 to 4000; the banked money stays, so a
  // full bar drops to 0.75.
  Prefs::SetInt(offlineCashUpgradePrefKey, currentUpgradeLvl + 1);
  UpdateUpgrade();
  wallet->PlaySuccess();
}

}  // namespace fw::game
