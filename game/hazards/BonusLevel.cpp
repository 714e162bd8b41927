/*
 * Runs the volleys of a bonus level and the offer to raise its take to five times. ResetTimer arms
 * a run; while isBonusLvlOn is set, OnUpdate fires one randomly picked spawner per beat and after
 * the last volley starts EndBonusLevel, which waits and then ends the game. X5Ads ties X5AfterAds
 * to the rewarded-video event, and CollectX5 pays from the collected count.
 */
#include "game/hazards/BonusLevel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/battle/GameController.h"
#include "game/economy/RewardedVideoController.h"
#include "game/hazards/BonusSpawner.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsEventer.h"

namespace fw::game {

namespace {
constexpr float kFirstVolley = 0.25f;
constexpr float kVolleySeconds = 1;
constexpr float kEndSeconds = 3;
}  // namespace

void BonusLevel::Describe(TypeBuilder<BonusLevel>& t) {
  t.Field("gameController", &BonusLevel::gameController)
      .Field("bonusSpawners", &BonusLevel::bonusSpawners)
      .Field("timer", &BonusLevel::timer)
      .Field("launchesLeft", &BonusLevel::launchesLeft)
      .Field("maxLaunches", &BonusLevel::maxLaunches)
      .Field("collected", &BonusLevel::collected)
      .Field("stopLaunch", &BonusLevel::stopLaunch)
      .Field("btnX5", &BonusLevel::btnX5);
  t.Method("ResetTimer", &BonusLevel::ResetTimer)
      .Method("SetSpawnersActive", &BonusLevel::SetSpawnersActive)
      .Method("X5Ads", &BonusLevel::X5Ads)
      .Method("X5AfterAds", &BonusLevel::X5AfterAds)
      .Method("CollectX5", &BonusLevel::CollectX5);
}
FW_REGISTER_COMPONENT(BonusLevel)

void BonusLevel::OnStart() { gameController = GameController::Instance; }

// The event is static and outlives the level; without this, a video watched later for another
// reward would also pay the multiplier.
void BonusLevel::OnDisable() { AdsManager::OnRewardedVideoShown.Remove(this, &BonusLevel::X5AfterAds); }

void BonusLevel::ResetTimer() {
  launchesLeft = maxLaunches;
  stopLaunch = false;
  timer = kFirstVolley;
  // CollectX5 multiplies this count, so coins left over from an earlier run would be paid again.
  collected = 0;
  SetSpawnersActive(true);
  if (btnX5) btnX5->SetActive(true);
}

void BonusLevel::SetSpawnersActive(bool f) {
  for (const Ref<BonusSpawner>& spawner : bonusSpawners)
    if (spawner) spawner->gameObject()->SetActive(f);
}

void BonusLevel::OnUpdate() {
  GameController* gc = gameController ? gameController.Get() : GameController::Instance.Get();
  if (!gc || !gc->isBonusLvlOn || stopLaunch) return;
  timer -= Time::deltaTime();
  // With a timer of 0.01, a 0.02-second frame leaves -0.01, and the next volley comes 0.99 seconds
  // later instead of 1.
  if (timer > 0) return;
  if (launchesLeft > 0) {
    if (!bonusSpawners.empty()) {
      const auto pick = static_cast<std::size_t>(Random::Range(0, static_cast<int>(bonusSpawners.size())));
      if (BonusSpawner* spawner = bonusSpawners[pick]) spawner->SpawnBonus();
    }
    // Counted even when the list is empty or the picked entry is not set, so the level still comes
    // to its end.
    launchesLeft -= 1;
    if (launchesLeft <= 0) {
      // Blocks OnUpdate until the next ResetTimer, so the end routine is started once per run.
      stopLaunch = true;
      StartRoutine(EndBonusLevel());
    }
  }
  // The leftover of this frame is kept, so the volleys keep their one-second beat.
  timer += kVolleySeconds;
}

Routine BonusLevel::EndBonusLevel() {
  co_await WaitForSeconds(kEndSeconds);
  // The controller is looked up again after the wait, as it may have changed or gone in those
  // three seconds.
  if (GameController* gc = GameController::Instance) gc->GameOver(true);
  SetSpawnersActive(false);
}

void BonusLevel::X5Ads() {
  // Removing first keeps a single binding when the button is pressed twice, so one video pays
  // once.
  AdsManager::OnRewardedVideoShown.Remove(this, &BonusLevel::X5AfterAds);
  AdsManager::OnRewardedVideoShown.Add(this, &BonusLevel::X5AfterAds);
  // The wallet's banner is preferred; without a wallet the ad is requested directly, with the same
  // binding in place.
  if (RewardedVideoController* wallet = RewardedVideoController::Instance) wallet->ShowVideoBanner();
  else AdsManager::ShowRewarded();
}

void BonusLevel::X5AfterAds() {
  AdsManager::OnRewardedVideoShown.Remove(this, &BonusLevel::X5AfterAds);
  CollectX5();
}

void BonusLevel::CollectX5() {
  // Each coin already paid 1 when it was taken: four more make five per coin.
  if (RewardedVideoController* wallet = RewardedVideoController::Instance) wallet->AddCurrency(collected * 4, true);
  // Takes the full total, not the added part: with 12 coins collected, 48 are added to the 12
  // already paid and 60 is passed on.
  if (GameController* gc = GameController::Instance) gc->UpdateBonusCrystalls(collected * 5);
  // Hiding the button keeps the player from claiming the same coins again; ResetTimer shows it for
  // the next run.
  if (btnX5) btnX5->SetActive(false);
  AnalyticsEventer::AddLog("X5");
}

// Reports the first problem found, or an empty string if there is none. An unset cannon is named
// by its zero-based index, as in bonusSpawners/2 for the third.
std::string BonusLevel::ContentProblem() const {
  if (maxLaunches <= 0)
    return "maxLaunches: a bonus level fires at least one volley, got " + std::to_string(maxLaunches);
  if (launchesLeft < 0) return "launchesLeft: volleys left cannot be negative, got " + std::to_string(launchesLeft);
  if (bonusSpawners.empty()) return "bonusSpawners: a bonus level needs at least one coin cannon";
  for (std::size_t i = 0; i < bonusSpawners.size(); ++i)
    if (!bonusSpawners[i]) return "bonusSpawners/" + std::to_string(i) + ": the coin cannon is not set";
  return {};
}

}  // namespace fw::game
