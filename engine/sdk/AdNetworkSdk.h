// Stand-in for the single ad network SDK behind the direct ads controller (no mediation): an
// application identifier and content rating, banners with a size, interstitials and rewarded
// videos requested per ad unit (rewarded ones in a zone), and their events. It runs on the same
// SimulatedAds network as the mediation stand-in; events are raised from Update() on the main
// thread, never synchronously from a call. Identifiers are settings and are never logged.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/sdk/SdkEvent.h"
#include "engine/sdk/SimulatedAds.h"

namespace fw::sdk {

enum class AdContentRating { NotRated, G, PG, T, MA };

struct AdNetworkSettings {
  std::string appId;
  AdContentRating contentRating = AdContentRating::NotRated;
  bool testMode = false;
};

// Banner size in density-independent pixels; zero while nothing is loaded.
struct AdSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

class AdNetworkSdk {
 public:
  struct FullscreenAdEvents {
    SdkEvent<std::string> OnAdLoaded;
    SdkEvent<std::string, int> OnAdFailedToLoad;
    SdkEvent<std::string> OnAdOpened;
    SdkEvent<std::string, int> OnAdFailedToShow;
    SdkEvent<std::string> OnAdClicked;
    SdkEvent<std::string> OnAdClosed;
  };
  struct RewardedAdEvents : FullscreenAdEvents {
    SdkEvent<std::string, AdReward> OnUserEarnedReward;
  };
  struct BannerAdEvents {
    SdkEvent<std::string> OnAdLoaded;
    SdkEvent<std::string, int> OnAdFailedToLoad;
  };

  static constexpr AdSize kBannerSize{320, 50};

  explicit AdNetworkSdk(const SimulatedAdConfig& config = {});

  SdkEvent<bool> OnInitialized;  // true when the network is ready for requests
  FullscreenAdEvents interstitial;
  RewardedAdEvents rewardedVideo;
  BannerAdEvents banner;

  void Initialize(AdNetworkSettings settings);
  bool IsInitialized() const { return ads_.IsInitialized(); }
  const AdNetworkSettings& Settings() const { return settings_; }

  // Requesting a banner that exists reloads it in place.
  void RequestBanner(const std::string& adUnitId, BannerPosition position);
  void ShowBanner(const std::string& adUnitId);
  void HideBanner(const std::string& adUnitId);
  void DestroyBanner(const std::string& adUnitId);
  AdSize GetBannerSize(const std::string& adUnitId) const;
  std::optional<BannerView> GetBanner(const std::string& adUnitId) const { return ads_.Banner(adUnitId); }

  void RequestInterstitial(const std::string& adUnitId);
  bool IsInterstitialLoaded(const std::string& adUnitId) const;
  void ShowInterstitial(const std::string& adUnitId);

  // The zone names the placement on the network's side; the simulation serves every zone alike.
  void RequestRewardedVideo(const std::string& adUnitId, const std::string& zone);
  bool IsRewardedVideoLoaded(const std::string& adUnitId) const;
  void ShowRewardedVideo(const std::string& adUnitId);

  // Called by the engine every frame with the real (unscaled) seconds since the last call.
  void Update(double realSeconds);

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
  AdNetworkSettings settings_;
};

}  // namespace fw::sdk
