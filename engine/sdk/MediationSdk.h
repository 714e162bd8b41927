// Stand-in for the ad mediation SDK: initialisation with a key, and loading, readiness, showing
// and events of interstitials, rewarded videos and banners, backed by the SimulatedAds network.
//
// Like the real SDK, which forwards its callbacks to the engine's main thread, every event is
// queued and raised from Update() on the main thread; no call raises an event synchronously.
// The SDK key and ad unit identifiers are settings of the caller and are never logged.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/sdk/SdkEvent.h"
#include "engine/sdk/SimulatedAds.h"

namespace fw::sdk {

struct SdkConfiguration {
  bool isSuccessfullyInitialized = false;
};

class MediationSdk {
 public:
  // Handlers get the ad unit identifier first, then the error code or reward where there is one.
  struct FullscreenAdEvents {
    SdkEvent<std::string> OnAdLoaded;
    SdkEvent<std::string, int> OnAdLoadFailed;
    SdkEvent<std::string> OnAdDisplayed;
    SdkEvent<std::string, int> OnAdDisplayFailed;
    SdkEvent<std::string> OnAdClicked;
    SdkEvent<std::string> OnAdHidden;
  };
  struct RewardedAdEvents : FullscreenAdEvents {
    SdkEvent<std::string, AdReward> OnAdReceivedReward;
  };
  struct BannerAdEvents {
    SdkEvent<std::string> OnAdLoaded;
    SdkEvent<std::string, int> OnAdLoadFailed;
  };

  explicit MediationSdk(const SimulatedAdConfig& config = {});

  SdkEvent<SdkConfiguration> OnSdkInitialized;
  FullscreenAdEvents interstitial;
  RewardedAdEvents rewarded;
  BannerAdEvents banner;

  void SetSdkKey(std::string sdkKey);
  void InitializeSdk();
  bool IsInitialized() const { return ads_.IsInitialized(); }

  void LoadInterstitial(const std::string& adUnitId);
  bool IsInterstitialReady(const std::string& adUnitId) const;
  void ShowInterstitial(const std::string& adUnitId);

  void LoadRewardedAd(const std::string& adUnitId);
  bool IsRewardedAdReady(const std::string& adUnitId) const;
  void ShowRewardedAd(const std::string& adUnitId);

  // A created banner starts loading at once and reports every load and refresh; it stays hidden
  // until ShowBanner.
  void CreateBanner(const std::string& adUnitId, BannerPosition position);
  void SetBannerBackgroundColor(const std::string& adUnitId, AdColor color);
  void ShowBanner(const std::string& adUnitId);
  void HideBanner(const std::string& adUnitId);
  void DestroyBanner(const std::string& adUnitId);
  std::optional<BannerView> GetBanner(const std::string& adUnitId) const { return ads_.Banner(adUnitId); }
  std::vector<BannerView> Banners() const { return ads_.Banners(); }

  // Called by the engine every frame with the real (unscaled) seconds since the last call;
  // raises the events that fell due.
  void Update(double realSeconds);

  // The simulation's controls, for the windowed placeholder, tests and scenario runs.
  std::optional<ShowingAd> CurrentAd() const { return ads_.CurrentAd(); }
  int ShownCount(AdFormat format) const { return ads_.ShownCount(format); }
  void CloseCurrentAd() { ads_.CloseCurrentAd(); }
  void SetConfig(const SimulatedAdConfig& config) { ads_.SetConfig(config); }
  const SimulatedAdConfig& Config() const { return ads_.Config(); }
  void ScriptNextLoad(AdFormat format, LoadScript script) { ads_.ScriptNextLoad(format, std::move(script)); }
  void ScriptNextShow(AdFormat format, ShowScript script) { ads_.ScriptNextShow(format, std::move(script)); }

 private:
  bool CheckReady(const char* operation, const std::string& adUnitId) const;
  void Dispatch(const AdEvent& event);

  SimulatedAds ads_;
  std::string sdkKey_;
};

}  // namespace fw::sdk
