#include "game/services/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "game/services/AdsSettings.h"

namespace fw::game {
namespace {

const bool kReset = (Engine::RegisterStaticReset([] {
                       AdsManager::Instance = {};
                       AdsManager::adsScript = {};
                       AdsManager::OnRewardedVideoShown.Clear();
                       AdsManager::OnRewardedVideoShown_Lock.Clear();
                       AdsManager::OnAdsInitEvent.Clear();
                       AdsManager::isInit = false;
                       AdsManager::canShowInterstitial = true;
                     }),
                     true);

}  // namespace

void AdsManager::Describe(TypeBuilder<AdsManager>& t) {
  t.Field("useLogging", &AdsManager::useLogging)
      .Field("dntDestroyOnLoad", &AdsManager::dntDestroyOnLoad)
      .Field("useRewardBasedVideo", &AdsManager::useRewardBasedVideo)
      .Field("timeBetweenIntBanner", &AdsManager::timeBetweenIntBanner)
      .Field("bannerID", &AdsManager::bannerID)
      .Field("interstitialID", &AdsManager::interstitialID)
      .Field("rewardedID", &AdsManager::rewardedID)
      .Field("sdkKey", &AdsManager::sdkKey)
      .Field("settingsFile", &AdsManager::settingsFile)
      .Method("UpdateInterstitialAvailable", &AdsManager::UpdateInterstitialAvailable);
}
FW_REGISTER_COMPONENT(AdsManager)

void AdsManager::OnCreate() {
  if (dntDestroyOnLoad) {
    // A duplicate goes before anything moves: marking it to survive first would carry its whole
    // root object into the surviving scene, to pile up there with every scene load.
    if (!ClaimSingleton(this, Instance, true)) return;
  } else {
    Instance = this;
  }
  // Every new facade object is unbound until a backend binds itself again.
  isInit = false;

  if (!settingsFile.empty() &&
      (bannerID.empty() || interstitialID.empty() || rewardedID.empty() || sdkKey.empty())) {
    if (auto settings = AdsSettings::Load(settingsFile)) {
      if (bannerID.empty()) bannerID = settings->bannerID;
      if (interstitialID.empty()) interstitialID = settings->interstitialID;
      if (rewardedID.empty()) rewardedID = settings->rewardedID;
      if (sdkKey.empty()) sdkKey = settings->sdkKey;
    }
  }
}

IAds* AdsManager::Backend() {
  // A backend whose object was destroyed reads empty: the facade then behaves as unbound.
  return isInit ? adsScript.Get() : nullptr;
}

bool AdsManager::Logging() { return Instance && Instance->useLogging; }

void AdsManager::InitAds(IAds* newAdsScript) {
  if (!newAdsScript) {
    Log::Warning("AdsManager.InitAds: no backend given; ignored");
    return;
  }
  adsScript = newAdsScript;
  // One shared handler: binding the same backend twice adds it twice, as the design says.
  newAdsScript->OnRewardedAdComplete.Add(&AdsManager::RewardedAdComplete);
  isInit = true;
  if (OnAdsInitEvent.HasSubscribers()) OnAdsInitEvent.Invoke();
  if (Logging()) Log::Info("AdsManager initialized!");
}

void AdsManager::RewardedAdComplete() {
  if (OnRewardedVideoShown_Lock.HasSubscribers()) OnRewardedVideoShown_Lock.Invoke();
  OnRewardedVideoShown.Clear();
}

void AdsManager::ShowBanner() {
  IAds* ads = Backend();
  if (!ads) return;
  if (Logging()) Log::Info("AdsManager ShowBanner!");
  ads->ShowBanner();
}

void AdsManager::HideBanner() {
  IAds* ads = Backend();
  if (!ads) return;
  if (Logging()) Log::Info("AdsManager HideBanner!");
  ads->HideBanner();
}

void AdsManager::ShowInterstitial(bool instantShow) {
  IAds* ads = Backend();
  if (!ads) return;
  if (!canShowInterstitial && !instantShow) return;
  if (Logging()) Log::Info(instantShow ? "AdsManager ShowInterstitial! Instant!" : "AdsManager ShowInterstitial!");
  ads->ShowInterstitial();
  if (!instantShow) {
    // The cooldown's timer belongs to the live facade object. Without one there is nothing to end
    // the cooldown, so none is started (a gate that never reopens would end interstitials for good).
    if (AdsManager* self = Instance.Get()) {
      canShowInterstitial = false;
      self->CancelInvoke("UpdateInterstitialAvailable");
      self->Invoke("UpdateInterstitialAvailable", self->timeBetweenIntBanner);
    }
  }
}

void AdsManager::ShowRewarded() {
  IAds* ads = Backend();
  if (!ads) return;
  if (Logging()) Log::Info("AdsManager ShowRewarded!");
  // The snapshot: subscribers added from now on are not paid by this video.
  Event<> snapshot = OnRewardedVideoShown;
  ads->ShowRewarded([snapshot]() mutable { snapshot.Invoke(); });
}

void AdsManager::DisableAds() {
  IAds* ads = Backend();
  if (!ads) return;
  if (Logging()) Log::Info("AdsManager DisableAds!");
  ads->DisableAds();
}

bool AdsManager::IsRewardedAvailable() {
  IAds* ads = Backend();
  if (!ads) return false;
  const bool available = ads->IsRewardedAvailable();
  if (Logging()) Log::Info(std::string("AdsManager IsRewardedAvailable: ") + (available ? "True" : "False"));
  return available;
}

void AdsManager::SetKeys(std::string bannerId, std::string interstitialId, std::string rewardedId, std::string key) {
  bannerID = std::move(bannerId);
  interstitialID = std::move(interstitialId);
  rewardedID = std::move(rewardedId);
  sdkKey = std::move(key);
}

void AdsManager::UpdateInterstitialAvailable() {
  canShowInterstitial = true;
  if (useLogging) Log::Info("AdsManager Can Show Interstitial!");
}

}  // namespace fw::game
