// A reward button with a cooldown: once used it is unavailable for timeBetweenOperations seconds,
// shows a filling indicator and a countdown, and becomes available again. Its reward is one of the
// wallet's kinds (rewardType); OnVideoShown (called by the wallet for a free reward, by the ads
// facade after a watched video) pays it, restarts the cooldown and unbinds itself. Variants
// (crystal rewards, the roulette button) override OnVideoShown and UpdateEffect.
//
// The last use is kept as a stored local date-time under "timebaseditem_" + itemIndex. Elapsed time
// is measured between instants, so a daylight-saving change or a move to another time zone neither
// shortens nor lengthens a cooldown. A clock set back behind the last use (or a stored time in the
// future) restarts the cooldown from now and stores that: the countdown never shows more than the
// cooldown or a negative time, and the item is never locked longer than one cooldown because of it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/prefs/DateTime.h"
#include "engine/reflect/TypeInfo.h"
#include "game/economy/RewardedVideoController.h"

namespace fw {
class Label;
class UiSprite;
}  // namespace fw

namespace fw::game {

class TimeBasedItem : public Component {
 public:
  FW_COMPONENT(TimeBasedItem)

  int itemIndex = 0;
  float timeBetweenOperations = 3600;
  bool available = false;
  TypeOfReward rewardType = TypeOfReward::Video;
  Ref<UiSprite> timeIndicator;
  Ref<GameObject> availableEffect;
  Ref<Label> timerLabel;
  std::string availableVideoText = "GET MONEY!";
  bool useAnalitycs = true;
  std::string analitycsPostfix;
  DateTime currentDate;
  DateTime oldDate;
  TimeSpan difference;
  Ref<RewardedVideoController> vc;

  static std::string TimeKey(int itemIndex);

  void CheckLastTimeOnStart();
  void UpdateIndicator();
  void UpdateTimer();
  void UpdateLastTime();
  virtual void CreateAnalitycsEvent() {}
  // Available: opens the wallet's dialog of rewardType and binds this item (a Free reward pays at
  // once). Not available: the wallet's deny sound.
  virtual void ShowUserDialog();
  virtual void OnVideoShown();
  virtual void UpdateEffect();

  // Seconds left of the cooldown as the countdown shows them: 0 .. timeBetweenOperations.
  float SecondsLeft() const;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override { UpdateIndicator(); }
  static void Describe(TypeBuilder<TimeBasedItem>& t);

 protected:
  RewardedVideoController* Wallet() const;
  // Restarts the cooldown at currentDate when the last use lies ahead of it; true when it did.
  bool MendLastUseAhead();
  void SetFill(float fill);
};

}  // namespace fw::game
