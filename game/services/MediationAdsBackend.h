// The ads backend over the ad mediation SDK (fw::SdkSystem::Suite()->Mediation()): initialises the
// SDK with the account key, then keeps one interstitial, one rewarded video and one banner loading
// and ready, retrying failed loads every 3 s of game time. It binds itself to the AdsManager facade
// when the SDK reports it is initialised.
//
// The account key and ad unit identifiers come from the account settings file (data/settings/
// ads.json by default) unless set in the scene; the facade's identifiers replace the unit
// identifiers when each format is set up. None of them is ever logged.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/sdk/SdkEvent.h"
#include "game/services/IAds.h"

namespace fw::sdk {
class MediationSdk;
}

namespace fw::game {

class MediationAdsBackend : public IAds {
 public:
  FW_COMPONENT_BASE(MediationAdsBackend, IAds)

  static inline Ref<MediationAdsBackend> Instance;

  std::string MediationSdkKey;
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::string BannerAdUnitId;
  bool isBannerShowing = false;
  bool adsDisabled = false;
  bool useLogging = false;
  // Where the account defaults above come from when the scene leaves them empty; "" reads none.
  std::string settingsFile = "settings/ads.json";
  // The reward snapshot of the rewarded video being shown.
  RewardCallback currentRewardCallback;

  void InitAds() override;
  void ShowBanner() override;
  void HideBanner() override;
  void ShowInterstitial() override;
  void ShowRewarded(RewardCallback rewardCallback) override;
  void DisableAds() override;
  bool IsRewardedAvailable() override;
  void ToggleBannerVisibility();

  // Bindable so the 3 s retries are plain timed calls.
  void LoadInterstitial();
  void LoadRewardedAd();

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<MediationAdsBackend>& t);

 private:
  sdk::MediationSdk* Sdk() const;
  void Write(const std::string& line) const;  // log line when useLogging
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();
  void OnSdkInitialized();
  Routine DisableAdsRoutine();
  // The SDK's events end with the backend: every subscription is removed when it is destroyed.
  template <class E, class F>
  void Subscribe(E& event, F handler);
  void UnsubscribeAll();

  std::vector<std::function<void()>> unsubscribe_;
  // A rewarded video this backend asked the SDK to show and that has not ended yet: only then can
  // a reported reward pay.
  bool rewardedShowing_ = false;
};

}  // namespace fw::game
