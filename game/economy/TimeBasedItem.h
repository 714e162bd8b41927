// A reward button bound to the wallet's reward dialogs: its rewardType picks the reward kind, and
// OnVideoShown (called by the wallet for a free reward, by the ads facade after a watched video)
// pays it and unbinds itself. Variants (crystal rewards, the roulette button) override OnVideoShown;
// the cooldown that makes the button available again belongs to the time-based items themselves.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"
#include "game/economy/RewardedVideoController.h"

namespace fw::game {

class TimeBasedItem : public Component {
 public:
  FW_COMPONENT(TimeBasedItem)

  int itemIndex = 0;
  bool available = false;
  TypeOfReward rewardType = TypeOfReward::Video;

  // Available: opens the wallet's dialog of rewardType and binds this item (a Free reward pays at
  // once). Not available: the wallet's deny sound.
  virtual void ShowUserDialog();
  // Pays rewardType through the wallet (Free, Video, Nomoney; Hint pays nothing), then removes
  // itself from AdsManager::OnRewardedVideoShown.
  virtual void OnVideoShown();

  static void Describe(TypeBuilder<TimeBasedItem>& t);
};

}  // namespace fw::game
