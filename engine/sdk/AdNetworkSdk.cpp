/*
 * Passes ad requests on to the simulated network and turns that network's events into the ones the
 * application subscribes to. Requests and fullscreen shows go through CheckReady, which drops them
 * with a warning until the network is initialised. Results come back later: Update advances the
 * simulation and Dispatch raises each event on the group for its ad format. Without regular Update
 * calls no listener hears anything.
 */
#include "engine/sdk/AdNetworkSdk.h"

#include <utility>

#include "engine/core/Log.h"

namespace fw::sdk {

AdNetworkSdk::AdNetworkSdk(const SimulatedAdConfig& config) : ads_(config) {}

void AdNetworkSdk::Initialize(AdNetworkSettings settings) {
  // Only a warning: initialisation goes on with the empty identifier.
  if (settings.appId.empty()) Log::Warning("AdNetworkSdk: initialising without an application identifier");
  settings_ = std::move(settings);
  ads_.Initialize();
}

// Returns false after logging why, and the caller then drops its call. The network state is tested
// first, so an early call with an empty identifier reports only the missing initialisation. The
// message names the operation, not the identifier.
bool AdNetworkSdk::CheckReady(const char* operation, const std::string& adUnitId) const {
  if (!ads_.IsInitialized()) {
    Log::Warning(std::string("AdNetworkSdk: ") + operation + " called before the network is initialised; ignored");
    return false;
  }
  if (adUnitId.empty()) {
    Log::Warning(std::string("AdNetworkSdk: ") + operation + " called with an empty ad unit identifier; ignored");
    return false;
  }
  return true;
}

void AdNetworkSdk::RequestBanner(const std::string& adUnitId, BannerPosition position) {
  if (!CheckReady("RequestBanner", adUnitId)) return;
  // A fresh request replaces the old banner, keeping whether the app had it shown.
  bool wasVisible = false;
  if (auto old = ads_.Banner(adUnitId)) {
    // Must be read before DestroyBanner removes the banner that holds it.
    wasVisible = old->visible;
    ads_.DestroyBanner(adUnitId);
  }
  ads_.CreateBanner(adUnitId, position);
  // With no earlier banner this is false, so a first request stays hidden until ShowBanner.
  ads_.SetBannerVisible(adUnitId, wasVisible);
}

void AdNetworkSdk::ShowBanner(const std::string& adUnitId) {
  if (!ads_.SetBannerVisible(adUnitId, true)) Log::Warning("AdNetworkSdk: ShowBanner: no such banner");
}

void AdNetworkSdk::HideBanner(const std::string& adUnitId) {
  if (!ads_.SetBannerVisible(adUnitId, false)) Log::Warning("AdNetworkSdk: HideBanner: no such banner");
}

void AdNetworkSdk::DestroyBanner(const std::string& adUnitId) {
  if (!ads_.DestroyBanner(adUnitId)) Log::Warning("AdNetworkSdk: DestroyBanner: no such banner");
}

AdSize AdNetworkSdk::GetBannerSize(const std::string& adUnitId) const {
  auto view = ads_.Banner(adUnitId);
  // A missing banner and one still loading both give 0 x 0; the view is tested before its loaded
  // flag is read.
  return view && view->loaded ? kBannerSize : AdSize{};
}

void AdNetworkSdk::RequestInterstitial(const std::string& adUnitId) {
  if (CheckReady("RequestInterstitial", adUnitId)) ads_.Load(AdFormat::Interstitial, adUnitId);
}

bool AdNetworkSdk::IsInterstitialLoaded(const std::string& adUnitId) const {
  return ads_.IsReady(AdFormat::Interstitial, adUnitId);
}

void AdNetworkSdk::ShowInterstitial(const std::string& adUnitId) {
  if (CheckReady("ShowInterstitial", adUnitId)) ads_.Show(AdFormat::Interstitial, adUnitId);
}

void AdNetworkSdk::RequestRewardedVideo(const std::string& adUnitId, const std::string& zone) {
  // An empty zone only warns and the load still goes ahead, unlike an empty ad unit identifier.
  if (zone.empty()) Log::Warning("AdNetworkSdk: RequestRewardedVideo called without a zone");
  if (CheckReady("RequestRewardedVideo", adUnitId)) ads_.Load(AdFormat::Rewarded, adUnitId);
}

bool AdNetworkSdk::IsRewardedVideoLoaded(const std::string& adUnitId) const {
  return ads_.IsReady(AdFormat::Rewarded, adUnitId);
}

void AdNetworkSdk::ShowRewardedVideo(const std::string& adUnitId) {
  if (CheckReady("ShowRewardedVideo", adUnitId)) ads_.Show(AdFormat::Rewarded, adUnitId);
}

void AdNetworkSdk::Update(double realSeconds) {
  for (const AdEvent& e : ads_.Advance(realSeconds)) Dispatch(e);
}

// Initialisation is handled first because it belongs to no ad format. Banners come next and raise
// only load results; their other event kinds are dropped.
void AdNetworkSdk::Dispatch(const AdEvent& e) {
  if (e.kind == AdEventKind::SdkInitialized) {
    OnInitialized.Raise(true);
    return;
  }
  if (e.format == AdFormat::Banner) {
    if (e.kind == AdEventKind::Loaded) banner.OnAdLoaded.Raise(e.adUnitId);
    if (e.kind == AdEventKind::LoadFailed) banner.OnAdFailedToLoad.Raise(e.adUnitId, e.errorCode);
    return;
  }
  // Refers to the member itself, not a copy, so the listeners registered on it are reached. One
  // switch can then serve both fullscreen formats.
  FullscreenAdEvents& events =
      e.format == AdFormat::Rewarded ? static_cast<FullscreenAdEvents&>(rewardedVideo) : interstitial;
  switch (e.kind) {
    case AdEventKind::Loaded: events.OnAdLoaded.Raise(e.adUnitId); break;
    case AdEventKind::LoadFailed: events.OnAdFailedToLoad.Raise(e.adUnitId, e.errorCode); break;
    case AdEventKind::Displayed: events.OnAdOpened.Raise(e.adUnitId); break;
    case AdEventKind::DisplayFailed: events.OnAdFailedToShow.Raise(e.adUnitId, e.errorCode); break;
    case AdEventKind::Clicked: events.OnAdClicked.Raise(e.adUnitId); break;
    case AdEventKind::Hidden: events.OnAdClosed.Raise(e.adUnitId); break;
    // Raised on rewardedVideo directly, because the shared base type has no reward event.
    case AdEventKind::RewardReceived: rewardedVideo.OnUserEarnedReward.Raise(e.adUnitId, e.reward); break;
    case AdEventKind::SdkInitialized: break;
  }
}

}  // namespace fw::sdk
