/*
 * Turns a click into a rewarded video request and, when AdsManager's shown event calls back, into
 * a grant of 100 through RewardedVideoController.
 */
#include "game/services/AdsAddCrystalls.h"

#include "game/economy/RewardedVideoController.h"
#include "game/services/AdsManager.h"

namespace fw::game {

void AdsAddCrystalls::Describe(TypeBuilder<AdsAddCrystalls>& t) {
  t.Method("OnClick", &AdsAddCrystalls::OnClick)
      .Method("ShowAds", &AdsAddCrystalls::ShowAds)
      .Method("AfterAds", &AdsAddCrystalls::AfterAds);
}
FW_REGISTER_COMPONENT(AdsAddCrystalls)

void AdsAddCrystalls::OnClick() { ShowAds(); }

void AdsAddCrystalls::ShowAds() {
  // Removing before adding keeps one subscription however often the button is clicked: two clicks
  // followed by one rewarded video pay 100, not 200.
  AdsManager::OnRewardedVideoShown.Remove(this, &AdsAddCrystalls::AfterAds);
  AdsManager::OnRewardedVideoShown.Add(this, &AdsAddCrystalls::AfterAds);
  if (RewardedVideoController* wallet = RewardedVideoController::Instance.Get()) wallet->ShowVideoBanner();
}

void AdsAddCrystalls::AfterAds() {
  AdsManager::OnRewardedVideoShown.Remove(this, &AdsAddCrystalls::AfterAds);
  if (RewardedVideoController* wallet = RewardedVideoController::Instance.Get()) wallet->AddCurrency(100, true);
}

}  // namespace fw::game
