/*
 * Keeps the state of an ads controller in flags, a cooldown timer and static event lists, without
 * calling an ad network. Show, hide and load methods only change flags, while reward delivery and
 * ad removal run as routines that wait for the end of the frame before they finish.
 * GiveRewardForVideo leads through RewardAndReload to RewardedVideoShown and RewardEvents, which
 * calls the listeners. The lists are static, so they outlive a single component and are emptied by
 * the registered reset.
 */
#include "game/services/DirectAdsController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/device/DisplayOrientation.h"
#include "game/services/AdsManager.h"

namespace fw::game {
namespace {
// Static members are not tied to a component's life, so the reset has to empty each list by hand;
// a new static event needs its own line here.
const bool kReset = (Engine::RegisterStaticReset([] {
                       DirectAdsController::Instance = {};
                       DirectAdsController::OnRewardedVideoShown.Clear();
                       DirectAdsController::OnRewardedVideoShown_DontClear.Clear();
                       DirectAdsController::OnRewardedVideoNotShown.Clear();
                       DirectAdsController::OnAdsInitEvent.Clear();
                       DirectAdsController::OnAdsNotInitEvent.Clear();
                     }),
                     true);
}  // namespace

void DirectAdsController::Describe(TypeBuilder<DirectAdsController>& t) {
  t.Field("useLogging", &DirectAdsController::useLogging)
      .Field("dntDestroyOnLoad", &DirectAdsController::dntDestroyOnLoad)
      .Field("useNormalBanner", &DirectAdsController::useNormalBanner)
      .Field("useInterstitialBanner", &DirectAdsController::useInterstitialBanner)
      .Field("useRewardBasedVideo", &DirectAdsController::useRewardBasedVideo)
      .Field("timeBetweenIntBanner", &DirectAdsController::timeBetweenIntBanner)
      .Field("bannersCheckTime", &DirectAdsController::bannersCheckTime)
      .Field("rewardedBasedVideoZoneID", &DirectAdsController::rewardedBasedVideoZoneID)
      .Field("simpleVideoZoneID", &DirectAdsController::simpleVideoZoneID)
      .Field("normalBannerID", &DirectAdsController::normalBannerID)
      .Field("interstitialBannerID", &DirectAdsController::interstitialBannerID)
      .Field("networkVideoID", &DirectAdsController::networkVideoID)
      .Field("secondVideoID", &DirectAdsController::secondVideoID)
      .Field("appID", &DirectAdsController::appID)
      .Field("adsContentRating", &DirectAdsController::adsContentRating)
      .Field("scenesToShowIntBanner", &DirectAdsController::scenesToShowIntBanner)
      .Field("scenesToShowNormalBanner", &DirectAdsController::scenesToShowNormalBanner)
      .Field("isTesting", &DirectAdsController::isTesting)
      .Field("useVideoAdsInsteadOfInterstitial", &DirectAdsController::useVideoAdsInsteadOfInterstitial)
      .Field("useVideoIfIntNotAvailable", &DirectAdsController::useVideoIfIntNotAvailable)
      .Field("useCustomVideoIfUVideoNotAvailable", &DirectAdsController::useCustomVideoIfUVideoNotAvailable)
      .Field("useMediation", &DirectAdsController::useMediation)
      .Field("reloadBannersIfNotLoaded", &DirectAdsController::reloadBannersIfNotLoaded)
      .Field("adsDisabled", &DirectAdsController::adsDisabled)
      .Field("normalBannerShowed", &DirectAdsController::normalBannerShowed)
      .Field("interstitialTimer", &DirectAdsController::interstitialTimer)
      .Field("intBannerCanShow", &DirectAdsController::intBannerCanShow)
      .Field("startShowIntBanner", &DirectAdsController::startShowIntBanner)
      .Field("canGiveReward", &DirectAdsController::canGiveReward)
      .Field("loadingRewardedVideo", &DirectAdsController::loadingRewardedVideo)
      .Field("realAds", &DirectAdsController::realAds)
      .Method("ShowNormalBanner", &DirectAdsController::ShowNormalBanner)
      .Method("HideNormalBanner", &DirectAdsController::HideNormalBanner)
      .Method("DisableAds", &DirectAdsController::DisableAds)
      .Method("RewardedVideoShown", &DirectAdsController::RewardedVideoShown)
      .Method("GiveRewardForVideo", &DirectAdsController::GiveRewardForVideo)
      .Method("CreateAndLoadRewardedAd", &DirectAdsController::CreateAndLoadRewardedAd);
}
FW_REGISTER_COMPONENT(DirectAdsController)

void DirectAdsController::OnCreate() {
  if (dntDestroyOnLoad) {
    // On a failed claim this object is a duplicate and leaves Instance alone. A step added after
    // this block will not run for it.
    if (!ClaimSingleton(this, Instance, true)) return;
  } else {
    Instance = this;
  }
}

void DirectAdsController::OnStart() {
  if (useRewardBasedVideo) CreateAndLoadRewardedAd();
}

void DirectAdsController::OnUpdate() {
  // The timer runs only while a cooldown is wanted and not yet over. With the default 60, a timer
  // at 59.99 plus a 0.02 second frame gives 60.01, so it returns to 0 and the banner is allowed;
  // the surplus 0.01 is dropped. Unscaled time keeps it counting while the game's time scale is 0.
  if (intBannerCanShow || !startShowIntBanner) return;
  interstitialTimer += Time::unscaledDeltaTime();
  if (interstitialTimer >= timeBetweenIntBanner) {
    interstitialTimer = 0;
    intBannerCanShow = true;
  }
}

void DirectAdsController::SetNetworkKeys(const std::string& normalKey, const std::string& interstitialKey,
                                         const std::string& networkVideoKey, const std::string& secondVideoKey,
                                         const std::string& appIDKey) {
  normalBannerID = normalKey;
  interstitialBannerID = interstitialKey;
  networkVideoID = networkVideoKey;
  secondVideoID = secondVideoKey;
  appID = appIDKey;
}

void DirectAdsController::ShowNormalBanner() {
  // A request made after RemoveAds has cleared useNormalBanner is ignored.
  if (useNormalBanner) normalBannerShowed = true;
}

void DirectAdsController::HideNormalBanner() { normalBannerShowed = false; }

void DirectAdsController::DisableAds() { StartRoutine(RemoveAds()); }

Routine DirectAdsController::RemoveAds() {
  if (useLogging) Log::Info("RemoveAds!");
  // The switches go off before the wait, so a ShowNormalBanner call in the rest of this frame
  // cannot set normalBannerShowed again. useRewardBasedVideo is left as it is, so removing ads
  // does not switch rewarded videos off.
  useNormalBanner = false;
  useInterstitialBanner = false;
  adsDisabled = true;
  co_await EndOfFrame{};
  normalBannerShowed = false;
}

int DirectAdsController::GetDeviceDefaultOrientation() {
  const DisplayOrientation& display = DisplayOrientation::Get();
  const int rotation = display.Rotation();
  const int orientation = display.ConfigurationOrientation();
  const bool upright = rotation == ROTATION_0 || rotation == ROTATION_180;
  const bool turned = rotation == ROTATION_90 || rotation == ROTATION_270;
  // A quarter turn swaps the display's current orientation against its natural one, so the reading
  // is reversed for turned displays. ROTATION_90 with ORIENTATION_PORTRAIT gives LANDSCAPE (2),
  // while ROTATION_0 with ORIENTATION_PORTRAIT gives PORTRAIT (0). An undefined orientation also
  // falls through to PORTRAIT.
  if ((upright && orientation == ORIENTATION_LANDSCAPE) || (turned && orientation == ORIENTATION_PORTRAIT))
    return LANDSCAPE;
  return PORTRAIT;
}

void DirectAdsController::RewardedVideoShown(bool isShown) { StartRoutine(RewardEvents(isShown)); }

Routine DirectAdsController::RewardEvents(bool isShown) {
  co_await EndOfFrame{};
  if (isShown) {
    if (OnRewardedVideoShown.HasSubscribers()) OnRewardedVideoShown.Invoke();
    if (OnRewardedVideoShown_DontClear.HasSubscribers()) OnRewardedVideoShown_DontClear.Invoke();
  } else {
    if (OnRewardedVideoNotShown.HasSubscribers()) OnRewardedVideoNotShown.Invoke();
    // A video that was not shown drops the waiting reward listeners, so a later video cannot pay
    // them; the _DontClear list keeps its own.
    Clear_OnRewardedVideoShown();
  }
}

void DirectAdsController::GiveRewardForVideo() { StartRoutine(RewardAndReload()); }

Routine DirectAdsController::RewardAndReload() {
  co_await EndOfFrame{};
  if (canGiveReward) {
    if (useLogging) Log::Info("Give Reward And Load New Video");
    // Used up before the reward starts, so one grant cannot pay twice. RewardedVideoShown only
    // starts another routine, which waits again before it calls the listeners.
    canGiveReward = false;
    RewardedVideoShown(true);
  } else {
    Clear_OnRewardedVideoShown();
  }
  CreateAndLoadRewardedAd();
}

void DirectAdsController::CreateAndLoadRewardedAd() {
  if (useLogging) Log::Info("TryToLoadNewRewardedVideo");
  loadingRewardedVideo = true;
}

void DirectAdsController::Clear_OnRewardedVideoShown() { OnRewardedVideoShown.Clear(); }

Routine DirectAdsController::TryToLoadNormalBanner() {
  co_await WaitForSecondsRealtime(bannersCheckTime);
  if (useLogging) Log::Info("Try To Load Normal Banner...");
}

Routine DirectAdsController::TryToLoadRewardedAd() {
  // With the default bannersCheckTime of 60 this waits 65 seconds of real time, 5 longer than the
  // banner routine above.
  co_await WaitForSecondsRealtime(bannersCheckTime + 5);
  CreateAndLoadRewardedAd();
}

}  // namespace fw::game
