// The rewards' calls into the shared game services (the money wallet, the ads facade's reward list,
// analytics, the SoundManager's sources and the battle controller), gathered so the chests, loot
// boxes and the shop read like their behaviour and every service is absent-safe in one place.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/services/AdsManager.h"

namespace fw::game {
class GameController;
}

namespace fw::game::rewards {

// RewardedVideoController::AddCurrency(value, true); nothing without a wallet.
void AddCurrency(int value);
// The money held; 0 without a wallet.
int Money();
bool HasWallet();
// RewardedVideoController::ShowVideoBanner (the ads facade directly without a wallet).
void ShowVideoBanner();

// The paying callback of a rewarded video: removed and added again, so it is in the list once.
template <class T>
void ListenForReward(T* target, void (T::*method)()) {
  AdsManager::OnRewardedVideoShown.Remove(target, method);
  AdsManager::OnRewardedVideoShown.Add(target, method);
}
template <class T>
void StopListeningForReward(T* target, void (T::*method)()) {
  AdsManager::OnRewardedVideoShown.Remove(target, method);
}

// SoundManager sources the rewards play.
enum class Sound { OpenChest, Not };
void PlaySound(Sound sound);

// AnalyticsEventer::AddLog without parameters.
void SendEvent(const std::string& name);

// GameController::Instance, or null.
GameController* Controller();

// The player skin worn (SkinManager::currentPlayer); -1 without a SkinManager.
int CurrentPlayerSkin();

}  // namespace fw::game::rewards
