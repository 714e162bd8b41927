/*
 * Passes the caller's ad requests to the simulated network in ads_ and turns the events that come
 * back into typed callbacks. Load, show and create requests go through CheckReady, which refuses
 * them until initialisation has finished. Results return through Update, which advances the
 * simulation and gives each event to Dispatch. A caller therefore calls InitializeSdk, keeps
 * calling Update, and starts loading once OnSdkInitialized has been raised.
 */
#include "engine/sdk/MediationSdk.h"

#include <utility>

#include "engine/core/Log.h"

namespace fw::sdk {

MediationSdk::MediationSdk(const SimulatedAdConfig& config) : ads_(config) {}

void MediationSdk::SetSdkKey(std::string sdkKey) { sdkKey_ = std::move(sdkKey); }

void MediationSdk::InitializeSdk() {
  // The simulated network needs no account, so an empty key is only worth a warning; a player
  // without account settings still gets ads.
  if (sdkKey_.empty()) Log::Warning("MediationSdk: initialising without an SDK key");
  ads_.Initialize();
}

// The initialised flag is set by a timer inside Advance, not by InitializeSdk itself. With the
// default initSeconds of 0.2, a load requested right after InitializeSdk is refused, and the
// caller has to ask again.
bool MediationSdk::CheckReady(const char* operation, const std::string& adUnitId) const {
  if (!ads_.IsInitialized()) {
    Log::Warning(std::string("MediationSdk: ") + operation + " called before the SDK is initialised; ignored");
    return false;
  }
  if (adUnitId.empty()) {
    Log::Warning(std::string("MediationSdk: ") + operation + " called with an empty ad unit identifier; ignored");
    return false;
  }
  return true;
}

void MediationSdk::LoadInterstitial(const std::string& adUnitId) {
  if (CheckReady("LoadInterstitial", adUnitId)) ads_.Load(AdFormat::Interstitial, adUnitId);
}

// Needs no CheckReady: a unit that was never loaded has no slot, so the answer is simply false.
bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) const {
  return ads_.IsReady(AdFormat::Interstitial, adUnitId);
}

void MediationSdk::ShowInterstitial(const std::string& adUnitId) {
  if (CheckReady("ShowInterstitial", adUnitId)) ads_.Show(AdFormat::Interstitial, adUnitId);
}

void MediationSdk::LoadRewardedAd(const std::string& adUnitId) {
  if (CheckReady("LoadRewardedAd", adUnitId)) ads_.Load(AdFormat::Rewarded, adUnitId);
}

bool MediationSdk::IsRewardedAdReady(const std::string& adUnitId) const {
  return ads_.IsReady(AdFormat::Rewarded, adUnitId);
}

void MediationSdk::ShowRewardedAd(const std::string& adUnitId) {
  if (CheckReady("ShowRewardedAd", adUnitId)) ads_.Show(AdFormat::Rewarded, adUnitId);
}

void MediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  if (!CheckReady("CreateBanner", adUnitId)) return;
  // A refused second creation leaves the existing banner's position and refresh cycle as they
  // were.
  if (!ads_.CreateBanner(adUnitId, position)) Log::Warning("MediationSdk: CreateBanner: that banner already exists; ignored");
}

// The lookup is guard enough here, since a banner exists only after CreateBanner has passed
// CheckReady.
void MediationSdk::SetBannerBackgroundColor(const std::string& adUnitId, AdColor color) {
  if (!ads_.SetBannerBackground(adUnitId, color)) Log::Warning("MediationSdk: SetBannerBackgroundColor: no such banner");
}

void MediationSdk::ShowBanner(const std::string& adUnitId) {
  if (!ads_.SetBannerVisible(adUnitId, true)) Log::Warning("MediationSdk: ShowBanner: no such banner");
}

void MediationSdk::HideBanner(const std::string& adUnitId) {
  if (!ads_.SetBannerVisible(adUnitId, false)) Log::Warning("MediationSdk: HideBanner: no such banner");
}

void MediationSdk::DestroyBanner(const std::string& adUnitId) {
  if (!ads_.DestroyBanner(adUnitId)) Log::Warning("MediationSdk: DestroyBanner: no such banner");
}

void MediationSdk::Update(double realSeconds) {
  // Handlers run after the whole step has been simulated, so the state may be ahead of the event:
  // after a long step, an ad can be gone when its OnAdDisplayed is raised. Handlers may load or
  // show ads here; the resulting events wait for the next Update.
  for (const AdEvent& e : ads_.Advance(realSeconds)) Dispatch(e);
}

void MediationSdk::Dispatch(const AdEvent& e) {
  // This event carries Interstitial only as a filler format, so it must be caught before the
  // routing by format.
  if (e.kind == AdEventKind::SdkInitialized) {
    OnSdkInitialized.Raise(SdkConfiguration{true});
    return;
  }
  if (e.format == AdFormat::Banner) {
    if (e.kind == AdEventKind::Loaded) banner.OnAdLoaded.Raise(e.adUnitId);
    if (e.kind == AdEventKind::LoadFailed) banner.OnAdLoadFailed.Raise(e.adUnitId, e.errorCode);
    return;
  }
  // Both full-screen formats share the base event lists, so one switch serves them; only the
  // reward needs the derived type.
  FullscreenAdEvents& events = e.format == AdFormat::Rewarded ? static_cast<FullscreenAdEvents&>(rewarded) : interstitial;
  switch (e.kind) {
    case AdEventKind::Loaded: events.OnAdLoaded.Raise(e.adUnitId); break;
    case AdEventKind::LoadFailed: events.OnAdLoadFailed.Raise(e.adUnitId, e.errorCode); break;
    case AdEventKind::Displayed: events.OnAdDisplayed.Raise(e.adUnitId); break;
    case AdEventKind::DisplayFailed: events.OnAdDisplayFailed.Raise(e.adUnitId, e.errorCode); break;
    case AdEventKind::Clicked: events.OnAdClicked.Raise(e.adUnitId); break;
    case AdEventKind::Hidden: events.OnAdHidden.Raise(e.adUnitId); break;
    case AdEventKind::RewardReceived: rewarded.OnAdReceivedReward.Raise(e.adUnitId, e.reward); break;
    case AdEventKind::SdkInitialized: break;
  }
}

}  // namespace fw::sdk
