// A cooldown reward button that pays crystals for a rewarded video: the time-based item's cooldown
// with the crystal reward dialog of CustomCurrencyController.
#pragma once

#include "engine/core/Object.h"
#include "game/economy/TimeBasedItem.h"

namespace fw::game {

class CustomCurrencyController;

class CustomCurrencyTBI : public TimeBasedItem {
 public:
  FW_COMPONENT_BASE(CustomCurrencyTBI, TimeBasedItem)

  Ref<CustomCurrencyController> ccc;

  void ShowUserDialog() override;
  // Video and Nomoney buttons pay the store's videoRewardAmount; Free and Hint pay nothing. All
  // restart the cooldown and close (and unbind) the reward dialog.
  void OnVideoShown() override;

  void OnStart() override;
  static void Describe(TypeBuilder<CustomCurrencyTBI>& t);
};

}  // namespace fw::game
