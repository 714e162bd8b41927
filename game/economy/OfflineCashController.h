// The piggy bank: while the game is closed or in the background, money accrues at moneyPerHour up
// to a capacity of currentUpgradeLvl hours; the take button moves it into the wallet, and the
// capacity is bought up one hour at a time (upgradePrice each) to maxUpgradeLvl.
//
// Stored keys: "OfflineCashValue" (the bank's money), "OfflineCashUpgradeValue" (the capacity in
// hours, 1 by default) and "OfflineTimeValue" (a stored date-time: the end of the last interval
// counted, written when the game is paused or quits and whenever an interval has been paid, so
// that a start after a crash does not pay the same hours again).
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/prefs/DateTime.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class Button;
class Label;
class UiSprite;
}  // namespace fw

namespace fw::game {

class RewardedVideoController;

class OfflineCashController : public Component {
 public:
  FW_COMPONENT(OfflineCashController)

  int currentMoney = 0;
  int maxMoney = 1000;
  int moneyPerHour = 1000;
  Ref<Label> moneyLabel;
  Ref<Button> takeButton;
  Ref<UiSprite> moneySlider;
  int maxUpgradeLvl = 10;
  int currentUpgradeLvl = 1;
  int upgradePrice = 1000;
  Ref<GameObject> upgradeButton;
  Ref<Label> upgradePriceLabel;
  Ref<Label> hoursLabel;
  Asset<AudioClip> getRewardSound;
  Ref<UiSprite> pig2DSprite;
  std::string pigActiveSprite;
  std::string pigInactiveSprite;
  std::string offlineCashUpgradePrefKey = "OfflineCashUpgradeValue";
  std::string offlineCashPrefKey = "OfflineCashValue";
  std::string offlineTimerPrefKey = "OfflineTimeValue";
  DateTime currentDate;
  DateTime oldDate;
  TimeSpan difference;
  Ref<RewardedVideoController> rvc;

  void Initialization();
  void UpdateUpgrade();
  TimeSpan GetDifference();
  void UpdateMoneyLabel();
  void UpdateMoneySlider();
  void UpdatePigSprite();
  void SetOfflineTime();
  void CollectMoney();
  void UpgradeOfflineContainer();

  void OnStart() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  static void Describe(TypeBuilder<OfflineCashController>& t);
};

}  // namespace fw::game
