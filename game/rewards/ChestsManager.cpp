/*
 * Turns the key count of the battle controller into the look of the chest panel. The count is not
 * stored here: AfterChestOpened reads it anew through Keys, so it must run after keys change.
 * ShowAds leads through the reward listener to AfterAds and GiveKeysAfterAds, which adds the keys
 * and refreshes the panel.
 */
#include "game/rewards/ChestsManager.h"

#include "game/battle/GameController.h"
#include "game/rewards/RewardsServices.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void ChestsManager::Describe(TypeBuilder<ChestsManager>& t) {
  t.Field("howMuchToOpenGroup", &ChestsManager::howMuchToOpenGroup)
      .Field("miniChests", &ChestsManager::miniChests)
      .Field("btnAddKeys", &ChestsManager::btnAddKeys)
      .Field("btnNoThanks", &ChestsManager::btnNoThanks)
      .Field("adsUsed", &ChestsManager::adsUsed)
      .Method("AfterChestOpened", &ChestsManager::AfterChestOpened)
      .Method("ShowAds", &ChestsManager::ShowAds)
      .Method("AfterAds", &ChestsManager::AfterAds)
      .Method("GiveKeysAfterAds", &ChestsManager::GiveKeysAfterAds)
      .Method("AbortedAds", &ChestsManager::AbortedAds);
}
FW_REGISTER_COMPONENT(ChestsManager)

int ChestsManager::Keys() {
  const GameController* gc = rewards::Controller();
  return gc ? gc->keys : 0;
}

void ChestsManager::OnEnable() {
  // Cleared before the refresh, which reads it to decide whether the keys video is offered.
  adsUsed = false;
  AfterChestOpened();
}

void ChestsManager::OnDisable() {
  // A video still running when the panel goes pays nothing here: the next showing starts afresh.
  rewards::StopListeningForReward(this, &ChestsManager::AfterAds);
}

void ChestsManager::AfterChestOpened() {
  const int keys = Keys();
  // With 2 keys, icons 0 and 1 show and icon 2 hides; keys beyond the number of icons show nothing
  // more.
  for (std::size_t i = 0; i < miniChests.size(); ++i) widgets::SetActive(miniChests[i], static_cast<int>(i) < keys);
  if (keys <= 0) {
    widgets::SetActive(howMuchToOpenGroup, false);
    widgets::SetActive(btnNoThanks, true);
    widgets::SetActive(btnAddKeys, !adsUsed);
  } else {
    widgets::SetActive(howMuchToOpenGroup, true);
    widgets::SetActive(btnNoThanks, false);
    widgets::SetActive(btnAddKeys, false);
  }
}

// adsUsed goes up when the video pays, not here, so a video that paid nothing can be asked for
// again.
void ChestsManager::ShowAds() {
  if (adsUsed) return;
  // Added once however often the button is tapped while the video loads.
  rewards::ListenForReward(this, &ChestsManager::AfterAds);
  rewards::ShowVideoBanner();
}

void ChestsManager::AfterAds() {
  rewards::StopListeningForReward(this, &ChestsManager::AfterAds);
  GiveKeysAfterAds();
}

void ChestsManager::GiveKeysAfterAds() {
  if (GameController* gc = rewards::Controller()) gc->AddKey(3);
  // Set before the refresh: if the keys are still 0, the video button must stay hidden.
  adsUsed = true;
  AfterChestOpened();
}

}  // namespace fw::game
