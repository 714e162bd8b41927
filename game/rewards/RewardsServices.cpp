/*
 * Forwards the rewards' calls to the game's singletons, looked up anew at the call, so a service
 * that appears or goes away later is noticed.
 */
#include "game/rewards/RewardsServices.h"

#include "engine/audio/AudioSource.h"

#include "game/battle/GameController.h"
#include "game/economy/RewardedVideoController.h"
#include "game/rewards/SkinManager.h"
#include "game/services/AnalyticsEventer.h"
#include "game/shell/SoundManager.h"

namespace fw::game::rewards {

void AddCurrency(int value) {
  // A negative value is passed on unchanged: the shop charges for a draw this way.
  if (RewardedVideoController* wallet = RewardedVideoController::Instance) wallet->AddCurrency(value, true);
}

int Money() {
  const RewardedVideoController* wallet = RewardedVideoController::Instance;
  return wallet ? wallet->currency : 0;
}

bool HasWallet() { return RewardedVideoController::Instance.Get() != nullptr; }

void ShowVideoBanner() {
  if (RewardedVideoController* wallet = RewardedVideoController::Instance) wallet->ShowVideoBanner();
  else AdsManager::ShowRewarded();
}

void PlaySound(Sound sound) {
  SoundManager* sm = SoundManager::Instance;
  if (!sm) return;
  // A value other than OpenChest selects `soundNot`, so a new Sound needs its own branch here.
  SoundManager::Play(sound == Sound::OpenChest ? sm->soundOpenChest.Get() : sm->soundNot.Get());
}

void SendEvent(const std::string& name) { AnalyticsEventer::AddLog(name); }

GameController* Controller() { return GameController::Instance.Get(); }

int CurrentPlayerSkin() {
  const SkinManager* skins = SkinManager::Instance;
  // 0 is a real skin, so the missing case needs a value outside the list.
  return skins ? skins->currentPlayer : -1;
}

}  // namespace fw::game::rewards
