// The battle's calls into the shared game services (sounds of the SoundManager, the money wallet,
// the ads facade, analytics, vibration), gathered in one place so the battle's flow reads like the
// behaviour and the services' own headers are included once.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

namespace fw::game {
class GameController;
}

namespace fw::game::services {

// SoundManager sources the battle plays by field name.
enum class Sound { Win, Lose, NewFlag, Hit, Japan, TowerCrack, Resurrect, Boss1_1, Boss1_2, Flash, Smith };
void PlaySound(Sound sound);
bool HasSoundManager();
void PlayRandomDeath();

// RewardedVideoController: AddCurrency(value, true); the amount held, 0 without a wallet.
void AddCurrency(int value);
int Money();
// RewardedVideoController::ShowVideoBanner: asks for a rewarded video.
void ShowVideoBanner();
// AdsManager::OnRewardedVideoShown maintenance for the controller's paying callbacks.
using ControllerCallback = void (GameController::*)();
void AddRewardedCallback(GameController* target, ControllerCallback method);
void RemoveRewardedCallback(GameController* target, ControllerCallback method);
// AdsManager::ShowInterstitial.
void ShowInterstitial(bool instantShow);

// AnalyticsEventer::AddLog with (name, value) text pairs.
void SendEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters);

// Vibration::Vibrate(ms), for a player whose VibrationController is on.
void Vibrate(long milliseconds);

}  // namespace fw::game::services
