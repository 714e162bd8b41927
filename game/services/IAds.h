// The interchangeable ads backend behind the static AdsManager facade. A backend binds itself to the
// facade (AdsManager::InitAds) once its SDK is ready, and reports every finished rewarded video
// through OnRewardedAdComplete, which the facade uses to empty its reward list.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class IAds : public Component {
 public:
  FW_COMPONENT(IAds)
  // The reward snapshot handed to ShowRewarded: called once when the video pays.
  using RewardCallback = std::function<void()>;

  virtual void InitAds() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void ShowRewarded(RewardCallback rewardCallback) = 0;
  virtual void DisableAds() = 0;
  virtual bool IsRewardedAvailable() = 0;

  // Raised after every rewarded video that ends (paid or not). Add/Remove on the event itself.
  Event<> OnRewardedAdComplete;
  bool OnRewardedAdCompleteIsNull() const { return !OnRewardedAdComplete.HasSubscribers(); }
  void RewardedAdCompleteEvent() {
    if (OnRewardedAdComplete.HasSubscribers()) OnRewardedAdComplete.Invoke();
  }
};

}  // namespace fw::game
