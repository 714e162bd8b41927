// The static ads facade every part of the game calls: banners, cooldown-gated interstitials and
// rewarded videos, forwarded to the backend (IAds) that bound itself with InitAds. Every operation
// does nothing until a backend is bound.
//
// Reward contract: a reward giver removes its handler from OnRewardedVideoShown, adds it again (so
// it is there once) and asks for a video (ShowRewarded, or RewardedVideoController::ShowVideoBanner).
// ShowRewarded hands the backend a snapshot of the list; the snapshot's handlers are called only when
// the backend reports the reward. After every video that ends, paid or not, the list is emptied:
// a handler added while a video plays is not paid by it but is dropped when it ends. Each handler
// removes itself when called, then pays.
//
// The component holds the designer settings (ad unit identifiers, SDK key, cooldown). Identifiers
// left empty in the scene are read from the account settings file (data/settings/ads.json by
// default); they are never logged.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"
#include "game/services/IAds.h"

namespace fw::game {

class AdsManager : public Component {
 public:
  FW_COMPONENT(AdsManager)
  using AdsInitEvent = Event<>;

  // Class-level state: what the rest of the game uses.
  static inline Ref<AdsManager> Instance;
  static inline Ref<IAds> adsScript;
  static inline Event<> OnRewardedVideoShown;       // reward subscribers; emptied after every video
  static inline Event<> OnRewardedVideoShown_Lock;  // told after every video that ends; never emptied
  static inline AdsInitEvent OnAdsInitEvent;        // a backend bound itself
  static inline bool isInit = false;
  static inline bool canShowInterstitial = true;

  // Designer settings.
  bool useLogging = false;
  bool dntDestroyOnLoad = false;
  bool useRewardBasedVideo = false;
  float timeBetweenIntBanner = 60;
  std::string bannerID;
  std::string interstitialID;
  std::string rewardedID;
  std::string sdkKey;
  // Account settings file under the assets folder, read for the identifiers left empty; "" reads none.
  std::string settingsFile = "settings/ads.json";

  static void InitAds(IAds* newAdsScript);
  static void ShowBanner();
  static void HideBanner();
  static void ShowInterstitial(bool instantShow);
  static void ShowRewarded();
  static void DisableAds();
  static bool IsRewardedAvailable();

  void SetKeys(std::string bannerId, std::string interstitialId, std::string rewardedId, std::string key);
  void UpdateInterstitialAvailable();

  void OnCreate() override;
  static void Describe(TypeBuilder<AdsManager>& t);

 private:
  // The facade's one completion handler, added to the backend's OnRewardedAdComplete per InitAds.
  static void RewardedAdComplete();
  static IAds* Backend();  // the bound backend while it lives, else null
  static bool Logging();
};

}  // namespace fw::game
