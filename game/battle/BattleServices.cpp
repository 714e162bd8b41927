/*
 * Passes the battle's requests on to the shared services and keeps no state between calls. Sounds
 * and money go through singleton handles looked up anew on each call, so a service that appears or
 * goes away mid-battle is handled; ads, analytics and vibration go straight to static functions.
 */
#include "game/battle/BattleServices.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "game/battle/GameController.h"
#include "game/economy/RewardedVideoController.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsEventer.h"
#include "game/shell/SoundManager.h"
#include "game/shell/Vibration.h"
#include "game/shell/VibrationController.h"

namespace fw::game::services {
namespace {

// Returns a pointer to the member, not the audio source, so no manager is needed to choose it.
// PlaySound applies it to the live manager: Sound::Win ends up reading sm->soundWin.
Ref<AudioSource> SoundManager::*Field(Sound sound) {
  switch (sound) {
    case Sound::Win: return &SoundManager::soundWin;
    case Sound::Lose: return &SoundManager::soundLose;
    case Sound::NewFlag: return &SoundManager::soundNewFlag;
    case Sound::Hit: return &SoundManager::soundHit;
    case Sound::Japan: return &SoundManager::soundJapan;
    case Sound::TowerCrack: return &SoundManager::soundTowerCrack;
    case Sound::Resurrect: return &SoundManager::soundResurrect;
    case Sound::Boss1_1: return &SoundManager::soundBoss1_1;
    case Sound::Boss1_2: return &SoundManager::soundBoss1_2;
    case Sound::Flash: return &SoundManager::soundFlash;
    case Sound::Smith: return &SoundManager::soundSmith;
  }
  // Reached only by a value with no case above, which then plays the hit sound.
  return &SoundManager::soundHit;
}

}  // namespace

void PlaySound(Sound sound) {
  if (SoundManager* sm = SoundManager::Instance) SoundManager::Play((sm->*Field(sound)).Get());
}

bool HasSoundManager() { return SoundManager::Instance.Get() != nullptr; }

void PlayRandomDeath() {
  if (SoundManager* sm = SoundManager::Instance) sm->RandomDeath();
}

void AddCurrency(int value) {
  // Without a wallet the amount is dropped, not kept for later.
  if (RewardedVideoController* wallet = RewardedVideoController::Instance) wallet->AddCurrency(value, true);
}

int Money() {
  const RewardedVideoController* wallet = RewardedVideoController::Instance;
  // Zero can mean an empty wallet or no wallet.
  return wallet ? wallet->currency : 0;
}

void ShowVideoBanner() {
  // The wallet gets the request first; without one the ad is asked for directly, so the request
  // still goes out.
  if (RewardedVideoController* wallet = RewardedVideoController::Instance) wallet->ShowVideoBanner();
  else AdsManager::ShowRewarded();
}

void AddRewardedCallback(GameController* target, ControllerCallback method) { AdsManager::OnRewardedVideoShown.Add(target, method); }

// Pass the same object and method that were given to AddRewardedCallback, since the two together
// identify the registration.
void RemoveRewardedCallback(GameController* target, ControllerCallback method) {
  AdsManager::OnRewardedVideoShown.Remove(target, method);
}

void ShowInterstitial(bool instantShow) { AdsManager::ShowInterstitial(instantShow); }

void SendEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters) {
  std::vector<AnalyticsEventer_Parameter> list;
  list.reserve(parameters.size());
  // Pairs are copied in the caller's order, and repeated names are kept.
  for (const auto& [key, value] : parameters) list.push_back({key, value});
  AnalyticsEventer::AddLog(name, list);
}

void Vibrate(long milliseconds) { Vibration::Vibrate(static_cast<std::int64_t>(milliseconds)); }

}  // namespace fw::game::services
