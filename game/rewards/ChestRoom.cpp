#include "game/rewards/ChestRoom.h"

#include "game/battle/GameController.h"
#include "game/rewards/Chest.h"
#include "game/rewards/ChestsManager.h"
#include "game/rewards/LootBoxManager.h"
#include "game/rewards/RewardsServices.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void ChestRoom::Describe(TypeBuilder<ChestRoom>& t) {
  t.Field("lootBoxManager", &ChestRoom::lootBoxManager)
      .Field("room", &ChestRoom::room)
      .Field("battleCamera", &ChestRoom::battleCamera)
      .Field("coinsAmount", &ChestRoom::coinsAmount)
      .Field("chestsManager", &ChestRoom::chestsManager);
}
FW_REGISTER_COMPONENT(ChestRoom)

void ChestRoom::OnCreate() {
  if (!chestsManager) chestsManager = gameObject()->GetComponent<ChestsManager>();
}

void ChestRoom::OnEnable() {
  LootBoxManager* grid = lootBoxManager;
  const ChestsManager* chests = chestsManager;
  if (!grid || !chests) return;
  // Activating the room first lets its fly-in put the boxes at their start pose before ShowGrid.
  widgets::SetActive(room, true);
  for (const Ref<LootBox>& ref : grid->lootBoxes) {
    LootBox* box = ref;
    if (!box) continue;
    box->SetOpened(false);
    if (auto* chest = box->GetComponent<Chest>(); chest && coinsAmount) chest->coinsAmount = coinsAmount;
  }
  widgets::SetText(coinsAmount, "0");
  // One camera draws the screen (Camera::main): the room's, while the battle's is off.
  if (Camera* cam = battleCamera) cam->SetEnabled(false);
  grid->ShowGrid(chests->miniChests, ChestsManager::Keys(), chests->howMuchToOpenGroup, {});
}

void ChestRoom::OnDisable() {
  if (LootBoxManager* grid = lootBoxManager) grid->HideGrid();
  widgets::SetActive(room, false);
  if (Camera* cam = battleCamera) cam->SetEnabled(true);
}

void ChestRoom::OnLateUpdate() {
  LootBoxManager* grid = lootBoxManager;
  if (!grid || !grid->IsShowBoxes()) return;
  // Keys change by chests opened and by the keys video; the grid's count follows them.
  if (grid->CurrentAttempts() != ChestsManager::Keys()) grid->SetCurrentAttempts(ChestsManager::Keys());
  // The arrow that the win shows (after a delay) points at the tower's chest, which the room hides.
  if (GameController* gc = rewards::Controller(); gc && gc->chestArrow && gc->chestArrow->activeSelf())
    gc->ShowChestArrow(false);
}

}  // namespace fw::game
