/*
 * Polls AdsManager for a rewarded video and shows either the reward objects or the buffering icon.
 * A repeating CheckAds call, started on enable and cancelled on disable, drives the swap. The
 * accepted-dialog event enters through EnableBuffering instead, and its subscription lasts from
 * creation to destruction, so it can also arrive while the checker is disabled.
 */
#include "game/services/RewardedAdsChecker.h"

#include "game/economy/RewardedVideoController.h"
#include "game/services/AdsManager.h"

namespace fw::game {
namespace {
constexpr float kRecheckAfterDialogSeconds = 5.0f;
}

void RewardedAdsChecker::Describe(TypeBuilder<RewardedAdsChecker>& t) {
  t.Field("bufferingIcon", &RewardedAdsChecker::bufferingIcon)
      .Field("objectsToDisable", &RewardedAdsChecker::objectsToDisable)
      .Field("checkRepeatTime", &RewardedAdsChecker::checkRepeatTime)
      .Method("CheckAds", &RewardedAdsChecker::CheckAds)
      .Method("EnableBuffering", &RewardedAdsChecker::EnableBuffering)
      .Method("DisableBuffering", &RewardedAdsChecker::DisableBuffering)
      .Method("ObjectsSetActive", &RewardedAdsChecker::ObjectsSetActive);
}
FW_REGISTER_COMPONENT(RewardedAdsChecker)

void RewardedAdsChecker::OnCreate() { RewardedVideoController::OnRewardDialogYes.Add(this, &RewardedAdsChecker::EnableBuffering); }

void RewardedAdsChecker::OnDestroy() {
  RewardedVideoController::OnRewardDialogYes.Remove(this, &RewardedAdsChecker::EnableBuffering);
}

void RewardedAdsChecker::OnEnable() { InvokeRepeating("CheckAds", 0, checkRepeatTime); }

void RewardedAdsChecker::OnDisable() { CancelInvoke(); }

void RewardedAdsChecker::CheckAds() {
  if (AdsManager::IsRewardedAvailable()) {
    DisableBuffering();
  } else {
    EnableBuffering();
  }
}

void RewardedAdsChecker::ObjectsSetActive(bool flag) {
  for (const Ref<GameObject>& o : objectsToDisable)
    if (o) o->SetActive(flag);
}

void RewardedAdsChecker::DisableBuffering() {
  ObjectsSetActive(true);
  if (bufferingIcon) bufferingIcon->SetActive(false);
}

void RewardedAdsChecker::EnableBuffering() {
  ObjectsSetActive(false);
  if (bufferingIcon) bufferingIcon->SetActive(true);
  // The old repeat goes first so that one CheckAds schedule exists at a time. CheckAds also lands
  // here when no video is ready, so a failed check sets the next one 5 s away: with none available
  // the checks run at 0, 5 and 10 s.
  CancelInvoke();
  // An inactive checker schedules nothing: its enable hook starts the checks again.
  if (isActiveAndEnabled()) InvokeRepeating("CheckAds", kRecheckAfterDialogSeconds, checkRepeatTime);
}

}  // namespace fw::game
