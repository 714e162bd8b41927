/*
 * Runs the opening of a chest: OnClick checks for a key, Open shows the reward group, rolls, pays,
 * takes the key and notifies the panel's manager. The two Give methods each switch one reward
 * group on and the other off. Calling Open directly skips the key check.
 */
#include "game/rewards/Chest.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "game/battle/GameController.h"
#include "game/rewards/ChestsManager.h"
#include "game/rewards/RewardsServices.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void Chest::Describe(TypeBuilder<Chest>& t) {
  t.Field("rewardGroup", &Chest::rewardGroup)
      .Field("groupCoin", &Chest::groupCoin)
      .Field("groupSkin", &Chest::groupSkin)
      .Field("coinsReward", &Chest::coinsReward)
      .Field("coinsAmount", &Chest::coinsAmount)
      .Field("skinIndex", &Chest::skinIndex)
      .Field("skinSprite", &Chest::skinSprite)
      .Method("OnClick", &Chest::OnClick)
      .Method("Open", &Chest::Open)
      .Method("GiveCoins", &Chest::GiveCoins)
      .Method("GiveSkin", &Chest::GiveSkin);
}
FW_REGISTER_COMPONENT(Chest)

std::string Chest::SkinKey(int index) { return "lockitem_32" + std::to_string(index); }

void Chest::OnEnable() { widgets::SetActive(rewardGroup, false); }

void Chest::OnClick() {
  if (ChestsManager::Keys() > 0) Open();
}

void Chest::Open() {
  widgets::SetActive(rewardGroup, true);
  if (Random::Percent() > 24) {
    GiveCoins();
  } else {
    Log::Info("No Skins Yet!");
  }
  GameController* gc = rewards::Controller();
  if (!gc) return;
  gc->AddKey(-1);
  // The key is taken before the manager is told, so its follow-up runs after the spending.
  if (GameObject* panel = gc->chestsManager) {
    if (auto* manager = panel->GetComponent<ChestsManager>()) manager->AfterChestOpened();
  }
}

void Chest::GiveCoins() {
  widgets::SetActive(groupSkin, false);
  widgets::SetActive(groupCoin, true);
  coinsReward = Random::Range(100, 200);
  widgets::SetText(coinsAmount, std::to_string(coinsReward));
  // The amount is shown even when there is no wallet to add it to.
  if (rewards::HasWallet()) rewards::AddCurrency(coinsReward);
}

void Chest::GiveSkin() {
  widgets::SetActive(groupSkin, true);
  widgets::SetActive(groupCoin, false);
  // Index 4 gives "lockitem_324". A nonzero stored value means the skin is owned, and coins are
  // paid instead, with GiveCoins switching the groups back.
  const std::string key = SkinKey(skinIndex);
  if (Prefs::GetInt(key, 0) != 0) {
    Log::Info("Already Have");
    GiveCoins();
  } else {
    Prefs::SetInt(key, 1);
  }
}

}  // namespace fw::game
