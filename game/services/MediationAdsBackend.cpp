#include "game/services/MediationAdsBackend.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/sdk/MediationSdk.h"
#include "game/services/AdsManager.h"
#include "game/services/AdsSettings.h"

namespace fw::game {
namespace {

const bool kReset = (Engine::RegisterStaticReset([] { MediationAdsBackend::Instance = {}; }), true);

constexpr double kLoadRetrySeconds = 3.0;

}  // namespace

void MediationAdsBackend::Describe(TypeBuilder<MediationAdsBackend>& t) {
  // The key and unit identifiers are deliberately not described: they are account settings that
  // come from the settings file, and a state dump must not print them.
  t.Field("useLogging", &MediationAdsBackend::useLogging)
      .Field("settingsFile", &MediationAdsBackend::settingsFile)
      .Method("LoadInterstitial", &MediationAdsBackend::LoadInterstitial)
      .Method("LoadRewardedAd", &MediationAdsBackend::LoadRewardedAd)
      .Method("ToggleBannerVisibility", &MediationAdsBackend::ToggleBannerVisibility);
}
FW_REGISTER_COMPONENT(MediationAdsBackend)

sdk::MediationSdk* MediationAdsBackend::Sdk() const {
  sdk::SdkSuite* suite = SdkSystem::Suite();
  return suite ? &suite->Mediation() : nullptr;
}

void MediationAdsBackend::Write(const std::string& line) const {
  if (useLogging) Log::Info(line);
}

template <class E, class F>
void MediationAdsBackend::Subscribe(E& event, F handler) {
  sdk::SubscriptionId id = event.Add(std::move(handler));
  unsubscribe_.push_back([&event, id] { event.Remove(id); });
}

void MediationAdsBackend::UnsubscribeAll() {
  for (auto& remove : unsubscribe_) remove();
  unsubscribe_.clear();
}

void MediationAdsBackend::OnCreate() {
  // A duplicate (a scene loaded again while the first backend survives) leaves the live one be.
  if (!Instance) Instance = this;
  if (!settingsFile.empty() &&
      (MediationSdkKey.empty() || InterstitialAdUnitId.empty() || RewardedAdUnitId.empty() || BannerAdUnitId.empty())) {
    if (auto settings = AdsSettings::Load(settingsFile)) {
      if (MediationSdkKey.empty()) MediationSdkKey = settings->sdkKey;
      if (InterstitialAdUnitId.empty()) InterstitialAdUnitId = settings->interstitialID;
      if (RewardedAdUnitId.empty()) RewardedAdUnitId = settings->rewardedID;
      if (BannerAdUnitId.empty()) BannerAdUnitId = settings->bannerID;
    }
  }
}

void MediationAdsBackend::OnStart() {
  sdk::MediationSdk* sdk = Sdk();
  if (!sdk) {
    Log::Warning("MediationAdsBackend: this run has no ad mediation SDK; ads stay off");
    return;
  }
  Subscribe(sdk->OnSdkInitialized, [this](const sdk::SdkConfiguration&) { OnSdkInitialized(); });
  sdk->SetSdkKey(MediationSdkKey);
  sdk->InitializeSdk();
}

void MediationAdsBackend::OnDestroy() {
  UnsubscribeAll();
  currentRewardCallback = nullptr;
}

void MediationAdsBackend::OnSdkInitialized() {
  if (AdsManager* facade = AdsManager::Instance.Get()) MediationSdkKey = facade->sdkKey;
  InitAds();
}

void MediationAdsBackend::InitAds() {
  if (AdsManager* facade = AdsManager::Instance.Get()) useLogging = facade->useLogging;
  AdsManager::InitAds(this);
  Write("MediationAdsBackend: the ad mediation SDK is initialised");
  InitializeInterstitialAds();
  InitializeRewardedAds();
  InitializeBannerAds();
}

// ---------------------------------------------------------------------------------------------
// Interstitials.

void MediationAdsBackend::InitializeInterstitialAds() {
  sdk::MediationSdk* sdk = Sdk();
  if (!sdk) return;
  AdsManager* facade = AdsManager::Instance.Get();
  if (facade && !facade->interstitialID.empty()) InterstitialAdUnitId = facade->interstitialID;
  auto& events = sdk->interstitial;
  Subscribe(events.OnAdLoaded, [this](const std::string&) { Write("Interstitial loaded"); });
  Subscribe(events.OnAdLoadFailed, [this](const std::string&, int code) {
    Write("Interstitial failed to load with error code: " + std::to_string(code));
    Invoke("LoadInterstitial", static_cast<float>(kLoadRetrySeconds));
  });
  Subscribe(events.OnAdDisplayFailed, [this](const std::string&, int code) {
    Write("Interstitial failed to display with error code: " + std::to_string(code));
    LoadInterstitial();
  });
  Subscribe(events.OnAdHidden, [this](const std::string&) {
    Write("Interstitial dismissed");
    LoadInterstitial();
  });
  LoadInterstitial();
}

void MediationAdsBackend::LoadInterstitial() {
  if (sdk::MediationSdk* sdk = Sdk()) sdk->LoadInterstitial(InterstitialAdUnitId);
}

void MediationAdsBackend::ShowInterstitial() {
  sdk::MediationSdk* sdk = Sdk();
  // Not ready or ads removed: nothing is shown and nothing is remembered.
  if (sdk && sdk->IsInterstitialReady(InterstitialAdUnitId) && !adsDisabled) sdk->ShowInterstitial(InterstitialAdUnitId);
}

// ---------------------------------------------------------------------------------------------
// Rewarded videos.

void MediationAdsBackend::InitializeRewardedAds() {
  sdk::MediationSdk* sdk = Sdk();
  if (!sdk) return;
  AdsManager* facade = AdsManager::Instance.Get();
  if (facade && !facade->rewardedID.empty()) RewardedAdUnitId = facade->rewardedID;
  auto& events = sdk->rewarded;
  Subscribe(events.OnAdLoaded, [this](const std::string&) { Write("Rewarded ad loaded"); });
  Subscribe(events.OnAdLoadFailed, [this](const std::string&, int code) {
    Write("Rewarded ad failed to load with error code: " + std::to_string(code));
    Invoke("LoadRewardedAd", static_cast<float>(kLoadRetrySeconds));
  });
  Subscribe(events.OnAdDisplayFailed, [this](const std::string&, int code) {
    Write("Rewarded ad failed to display with error code: " + std::to_string(code));
    // The video was never shown, so its snapshot can never be paid: forget it. The subscribers stay
    // in the facade's list (no completion) and are paid by the next video that is watched.
    currentRewardCallback = nullptr;
    rewardedShowing_ = false;
    LoadRewardedAd();
  });
  Subscribe(events.OnAdDisplayed, [this](const std::string&) { Write("Rewarded ad displayed"); });
  Subscribe(events.OnAdClicked, [this](const std::string&) { Write("Rewarded ad clicked"); });
  Subscribe(events.OnAdHidden, [this](const std::string&) {
    Write("Rewarded ad dismissed");
    LoadRewardedAd();
    currentRewardCallback = nullptr;
    rewardedShowing_ = false;
    RewardedAdCompleteEvent();
  });
  Subscribe(events.OnAdReceivedReward, [this](const std::string&, const sdk::AdReward&) {
    Write("Rewarded ad received reward");
    // Only a video this backend is showing pays and completes. A reward reported for anything else
    // (after the hidden event, or for a video never shown) is ignored: completing would empty the
    // facade's list and so drop givers that still wait for their video.
    if (!rewardedShowing_) return;
    RewardCallback pay = std::move(currentRewardCallback);
    currentRewardCallback = nullptr;
    if (pay) pay();
    RewardedAdCompleteEvent();
  });
  LoadRewardedAd();
}

void MediationAdsBackend::LoadRewardedAd() {
  if (sdk::MediationSdk* sdk = Sdk()) sdk->LoadRewardedAd(RewardedAdUnitId);
}

bool MediationAdsBackend::IsRewardedAvailable() {
  sdk::MediationSdk* sdk = Sdk();
  return sdk && sdk->IsRewardedAdReady(RewardedAdUnitId);
}

void MediationAdsBackend::ShowRewarded(RewardCallback rewardCallback) {
  sdk::MediationSdk* sdk = Sdk();
  // Removing ads does not block rewarded videos: the player asked for this one.
  if (!sdk || !sdk->IsRewardedAdReady(RewardedAdUnitId)) return;
  currentRewardCallback = std::move(rewardCallback);
  rewardedShowing_ = true;
  sdk->ShowRewardedAd(RewardedAdUnitId);
}

// ---------------------------------------------------------------------------------------------
// Banner. Log lines leave out the ad unit identifier: it is an account setting.

void MediationAdsBackend::InitializeBannerAds() {
  sdk::MediationSdk* sdk = Sdk();
  if (!sdk) return;
  AdsManager* facade = AdsManager::Instance.Get();
  if (facade && !facade->bannerID.empty()) BannerAdUnitId = facade->bannerID;
  sdk->CreateBanner(BannerAdUnitId, sdk::BannerPosition::BottomCenter);
  sdk->SetBannerBackgroundColor(BannerAdUnitId, sdk::AdColor{0, 0, 0, 255});
  Subscribe(sdk->banner.OnAdLoaded, [this](const std::string&) {
    Write("Banner ad loaded!");
    ShowBanner();
  });
  Subscribe(sdk->banner.OnAdLoadFailed, [this](const std::string&, int code) {
    Write("Banner ad failed to load! |" + std::to_string(code));
    HideBanner();
  });
}

void MediationAdsBackend::ShowBanner() {
  if (isBannerShowing || adsDisabled) return;
  if (sdk::MediationSdk* sdk = Sdk()) {
    sdk->ShowBanner(BannerAdUnitId);
    isBannerShowing = true;
  }
}

void MediationAdsBackend::HideBanner() {
  if (!isBannerShowing) return;
  if (sdk::MediationSdk* sdk = Sdk()) sdk->HideBanner(BannerAdUnitId);
  isBannerShowing = false;
}

void MediationAdsBackend::ToggleBannerVisibility() {
  sdk::MediationSdk* sdk = Sdk();
  if (!sdk) return;
  if (!isBannerShowing) {
    sdk->ShowBanner(BannerAdUnitId);
  } else {
    sdk->HideBanner(BannerAdUnitId);
  }
  isBannerShowing = !isBannerShowing;
}

void MediationAdsBackend::DisableAds() { StartRoutine(DisableAdsRoutine()); }

Routine MediationAdsBackend::DisableAdsRoutine() {
  Write("RemoveAds!");
  adsDisabled = true;
  co_await EndOfFrame{};
  HideBanner();
}

}  // namespace fw::game
