// A second ads component organised around one ad network without mediation: its own identifiers,
// zones and content rating, an interstitial cooldown timer, reward event lists with a routine that
// rewards and reloads, a remove-ads routine and the display's natural orientation. Its requests to
// the network are placeholders: no call in the game goes through it, and none is made.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class AdsManager;

class DirectAdsController : public Component {
 public:
  FW_COMPONENT(DirectAdsController)
  enum class AdsRating { NotRated, G, PG, T, MA };
  using RewardedVideoShownEvent = Event<>;
  using RewardedVideoNotShownEvent = Event<>;
  using AdsInitEvent = Event<>;

  static inline Ref<DirectAdsController> Instance;
  static inline RewardedVideoShownEvent OnRewardedVideoShown;
  static inline RewardedVideoShownEvent OnRewardedVideoShown_DontClear;
  static inline RewardedVideoNotShownEvent OnRewardedVideoNotShown;
  static inline AdsInitEvent OnAdsInitEvent;
  static inline AdsInitEvent OnAdsNotInitEvent;

  static constexpr int ORIENTATION_UNDEFINED = 0, ORIENTATION_PORTRAIT = 1, ORIENTATION_LANDSCAPE = 2;
  static constexpr int ROTATION_0 = 0, ROTATION_90 = 1, ROTATION_180 = 2, ROTATION_270 = 3;
  static constexpr int PORTRAIT = 0, PORTRAIT_UPSIDEDOWN = 1, LANDSCAPE = 2, LANDSCAPE_LEFT = 3;

  bool useLogging = false;
  bool dntDestroyOnLoad = false;
  bool useNormalBanner = true;
  bool useInterstitialBanner = true;
  bool useRewardBasedVideo = false;
  float timeBetweenIntBanner = 60;
  float bannersCheckTime = 60;
  std::string rewardedBasedVideoZoneID = "rewardedVideo";
  std::string simpleVideoZoneID = "video";
  // Account settings: set in the scene or by SetNetworkKeys; never logged.
  std::string normalBannerID;
  std::string interstitialBannerID;
  std::string networkVideoID;
  std::string secondVideoID;
  std::string appID;
  AdsRating adsContentRating = AdsRating::NotRated;
  std::vector<std::string> scenesToShowIntBanner;
  std::vector<std::string> scenesToShowNormalBanner;
  bool isTesting = false;
  bool useVideoAdsInsteadOfInterstitial = false;
  bool useVideoIfIntNotAvailable = false;
  bool useCustomVideoIfUVideoNotAvailable = false;
  bool useMediation = false;
  bool reloadBannersIfNotLoaded = false;
  bool adsDisabled = false;
  bool normalBannerShowed = false;
  float interstitialTimer = 0;
  bool intBannerCanShow = true;
  bool startShowIntBanner = false;
  bool canGiveReward = false;
  bool loadingRewardedVideo = false;
  Ref<AdsManager> realAds;

  void SetNetworkKeys(const std::string& normalKey, const std::string& interstitialKey,
                      const std::string& networkVideoKey, const std::string& secondVideoKey,
                      const std::string& appIDKey);
  void ShowNormalBanner();
  void HideNormalBanner();
  void DisableAds();
  bool IsRewardedVideoAvailable() const { return false; }
  Vec2 GetBannerSize() const { return {0, 0}; }
  int GetDeviceDefaultOrientation();
  void RewardedVideoShown(bool isShown);
  void GiveRewardForVideo();
  void CreateAndLoadRewardedAd();
  void InitRewardBasedVideo() { CreateAndLoadRewardedAd(); }
  // Network requests this controller leaves to the facade: no effect.
  void RequestBanner() {}
  void RequestInterstitial() {}
  void ReloadNormalBanner() {}
  void LoadNormalBanner() {}
  void LoadInterstitialBanner() {}
  void ShowInterstitialBanner() {}
  void ShowInterstitial() {}
  void ShowVideoBanner() {}
  void ShowRewardedAd() {}
  static void Clear_OnRewardedVideoShown();
  // How many reward subscribers wait (the list itself stays private to the event).
  static int GetDelegates() { return OnRewardedVideoShown.Count(); }

  // Retry routines; nothing in the game starts them.
  Routine TryToLoadNormalBanner();
  Routine TryToLoadRewardedAd();

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  static void Describe(TypeBuilder<DirectAdsController>& t);

 private:
  Routine RewardEvents(bool isShown);
  Routine RewardAndReload();
  Routine RemoveAds();
};

}  // namespace fw::game

FW_ENUM_NAMES(fw::game::DirectAdsController::AdsRating, "NotRated", "G", "PG", "T", "MA")
