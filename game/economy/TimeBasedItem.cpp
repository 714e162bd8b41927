#include "game/economy/TimeBasedItem.h"

#include "game/services/AdsManager.h"

namespace fw::game {

void TimeBasedItem::Describe(TypeBuilder<TimeBasedItem>& t) {
  t.Field("itemIndex", &TimeBasedItem::itemIndex)
      .Field("available", &TimeBasedItem::available)
      .Field("rewardType", &TimeBasedItem::rewardType)
      .Method("ShowUserDialog", &TimeBasedItem::ShowUserDialog)
      .Method("OnVideoShown", &TimeBasedItem::OnVideoShown);
}
FW_REGISTER_COMPONENT(TimeBasedItem)

void TimeBasedItem::ShowUserDialog() {
  RewardedVideoController* wallet = RewardedVideoController::Instance.Get();
  if (!wallet) return;
  if (!available) {
    wallet->PlayDeny();
    return;
  }
  wallet->ShowRewardDialog(rewardType, false);
  wallet->SetTimeBasedItem(this);
  if (rewardType == TypeOfReward::Free) wallet->RewardDialogYes(true);
}

void TimeBasedItem::OnVideoShown() {
  if (RewardedVideoController* wallet = RewardedVideoController::Instance.Get()) {
    switch (rewardType) {
      case TypeOfReward::Free: wallet->FreeReward(); break;
      case TypeOfReward::Video: wallet->VideoReward(); break;
      case TypeOfReward::Nomoney: wallet->NoMoneyReward(); break;
      case TypeOfReward::Hint: break;
    }
  }
  AdsManager::OnRewardedVideoShown.Remove(this, &TimeBasedItem::OnVideoShown);
}

}  // namespace fw::game
