// GameController: the player's progress between levels (level number and labels, the bonus flag,
// the win reward, the flag bar and its panel, keys, the chest arrow) and the moments at which the
// rate prompt and interstitial ads are asked for. Persisted under "CurrentLevel", "CanBonus",
// "FlagLevel" and "Keys"; "WasRated" is read only.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "game/battle/BattleHooks.h"
#include "game/battle/BattleServices.h"
#include "game/battle/BattleUi.h"
#include "game/battle/GameController.h"

namespace fw::game {

void GameController::LevelUp() {
  currentLevel += 1;
  Prefs::SetInt("CurrentLevel", currentLevel);
  if ((currentLevel - 1) % 3 == 0) {
    canBonus = true;
    Prefs::SetInt("CanBonus", 1);
  }
  UpdateGUILevel();
  services::SendEvent("Win", {{"level", std::to_string(currentLevel - 1)}});
}

void GameController::UpdateGUILevel() {
  ui::SetText(lvlTextCurrent, std::to_string(currentLevel));
  ui::SetText(lvlTextNext, std::to_string(currentLevel + 1));
  ui::SetFill(killLevel, 0);
}

void GameController::CheckUpperPanel() {
  // While the bonus level is played the top bar names it; "next" would announce what is on.
  ui::SetActive(panelTitleBonusNow, isBonusLvlOn);
  ui::SetActive(panelTitleBonus, canBonus && !isBonusLvlOn);
  ui::SetActive(panelTitleProgress, !canBonus && !isBonusLvlOn);
}

void GameController::AddFlagLevel(float val) {
  nextFlagLevel += val;
  if (nextFlagLevel >= 100) {
    nextFlagLevel = 0;  // the excess is dropped
    if (auto* skins = HookOn<ISkinManager>(skinManager.Get()); skins && skins->FlagCount() > 0)
      skins->ShowFlag(nextFlagSprite, (skins->CurrentFlag() + 1) % skins->FlagCount());
    ui::SetActive(flagPanel, true);
    ui::SetActive(chestPanel, false);
    ui::SetActive(winPanel, false);
    services::PlaySound(services::Sound::NewFlag);
  }
  Prefs::SetFloat("FlagLevel", nextFlagLevel);
  ui::SetFill(flagLevel, nextFlagLevel / 100.0f);
  const long percent = std::lround(std::clamp(nextFlagLevel, 0.0f, 100.0f));
  ui::SetText(flagPercent, std::to_string(percent) + "%");
}

void GameController::FlagAds() {
  services::RemoveRewardedCallback(this, &GameController::FlagAfterAds);
  services::AddRewardedCallback(this, &GameController::FlagAfterAds);
  services::ShowVideoBanner();
}

void GameController::FlagAfterAds() {
  services::RemoveRewardedCallback(this, &GameController::FlagAfterAds);
  NextFlag();
}

void GameController::NextFlag() {
  if (auto* skins = HookOn<ISkinManager>(ISkinManager::instance.Get())) skins->NextFlag();
  ui::SetActive(flagPanel, false);
  ui::SetActive(winPanel, true);
}

void GameController::AddKey(int val) {
  keys = std::clamp(keys + val, 0, 3);
  Prefs::SetInt("Keys", keys);
}

void GameController::UpdateCrystalls(int val) { ui::SetText(crystallsCollected, std::to_string(val)); }

void GameController::UpdateBonusCrystalls(int val) { ui::SetText(bonusCrystallsCollected, std::to_string(val)); }

void GameController::Get100Crystalls() {
  services::AddCurrency(100);
  ui::SetActive(btn100Crystalls, false);
}

int GameController::LevelReward(float hpFill, int newLevel) {
  // Float arithmetic on purpose: 7 of 10 hit points is a fill of 0.7f, and 0.7f * 50 is exactly 35.
  int money = static_cast<int>(hpFill * 50.0f);
  if (newLevel <= 20) money += 50;
  else if (newLevel <= 50) money += 70;
  else money += 100;
  return money;
}

void GameController::ShowChestArrow(bool f) {
  if (!f) {
    ui::SetActive(chestArrow, false);
    return;
  }
  StartRoutine(ShowChestArrowLater(currentLevel > 2 ? 1.5f : 0.25f));
}

Routine GameController::ShowChestArrowLater(float delay) {
  co_await WaitForSeconds(delay);
  ui::SetActive(chestArrow, true);
}

void GameController::TryOpenRate() {
  auto* prompt = HookOn<IRatePrompt>(IRatePrompt::instance.Get());
  if (!prompt) return;
  if (currentLevel == 3) prompt->OpenRateWindow();
  if (currentLevel % 20 == 0 && Prefs::GetInt("WasRated", 0) == 0) prompt->OpenRateWindow();
}

void GameController::ShowIntBanner() { services::ShowInterstitial(false); }

void GameController::ShowIntNoTimer() {
  if (currentLevel > 3) services::ShowInterstitial(true);
}

}  // namespace fw::game
