#include "game/rewards/ChestRoom.h"

#include "engine/reflect/Instantiate.h"
#include "game/battle/GameController.h"
#include "game/battle/Tower.h"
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
      .Field("chestsManager", &ChestRoom::chestsManager)
      .Field("closedChest", &ChestRoom::closedChest)
      .Field("buttonGetAttempts", &ChestRoom::buttonGetAttempts)
      .Method("RunKeysVideo", &ChestRoom::RunKeysVideo);
}
FW_REGISTER_COMPONENT(ChestRoom)

void ChestRoom::OnCreate() {
  if (!chestsManager) chestsManager = gameObject()->GetComponent<ChestsManager>();
}

void ChestRoom::OnEnable() {
  LootBoxManager* grid = lootBoxManager;
  if (!grid || !chestsManager) return;
  for (const Ref<LootBox>& ref : grid->lootBoxes) {
    LootBox* box = ref;
    if (!box) continue;
    box->SetOpened(false);
    if (auto* chest = box->GetComponent<Chest>()) {
      if (coinsAmount) chest->coinsAmount = coinsAmount;
      // A chest that pays nothing keeps its coin pile's state: one from an earlier showing must not show.
      widgets::SetActive(chest->groupCoin, false);
    }
  }
  counted_.assign(grid->lootBoxes.size(), false);
  paid_ = 0;
  widgets::SetText(coinsAmount, "0");
  roomOpen_ = false;
  // A closed chest left unopened by the last showing waits on the panel for this one.
  if (GameObject* original = closedChest; original && !shownClosedChest_)
    shownClosedChest_ = Instantiate(original, transform());
  if (!shownClosedChest_) OpenRoom();
}

void ChestRoom::OpenRoom() {
  LootBoxManager* grid = lootBoxManager;
  const ChestsManager* chests = chestsManager;
  if (!grid || !chests) return;
  roomOpen_ = true;
  // Activating the room first lets its fly-in put the boxes at their start pose before ShowGrid.
  widgets::SetActive(room, true);
  // One camera draws the screen (Camera::main): the room's, while the battle's is off.
  if (Camera* cam = battleCamera) cam->SetEnabled(false);
  grid->ShowAdsEvent.Remove(this, &ChestRoom::RunKeysVideo);
  grid->ShowAdsEvent.Add(this, &ChestRoom::RunKeysVideo);
  grid->ShowGrid(chests->miniChests, ChestsManager::Keys(), chests->howMuchToOpenGroup, buttonGetAttempts);
}

void ChestRoom::RunKeysVideo() {
  if (ChestsManager* chests = chestsManager) chests->ShowAds();
}

void ChestRoom::OnDisable() {
  roomOpen_ = false;
  if (LootBoxManager* grid = lootBoxManager) {
    grid->ShowAdsEvent.Remove(this, &ChestRoom::RunKeysVideo);
    grid->HideGrid();
  }
  widgets::SetActive(room, false);
  if (Camera* cam = battleCamera) cam->SetEnabled(true);
}

void ChestRoom::CountPaidChests() {
  const LootBoxManager* grid = lootBoxManager;
  const int before = paid_;
  for (std::size_t i = 0; i < grid->lootBoxes.size() && i < counted_.size(); ++i) {
    const LootBox* box = grid->lootBoxes[i];
    if (!box || !box->isOpened || counted_[i]) continue;
    counted_[i] = true;
    const auto* chest = box->GetComponent<Chest>();
    if (chest && chest->groupCoin && chest->groupCoin->activeSelf()) paid_ += chest->coinsReward;
  }
  if (paid_ == before) return;
  // The panel's one label shows what the room paid in all (a chest writes only its own coins, and
  // nothing when it paid nothing).
  widgets::SetText(coinsAmount, std::to_string(paid_));
  // The win panel's money earned counts the room's chests too, as it counts the tower's loot chest.
  GameController* gc = rewards::Controller();
  if (!gc) return;
  gc->UpdateCrystalls(gc->reward + paid_);
  const Tower* tower = gc->myTower;
  if (LootBox* towerBox = tower && tower->chestScript ? tower->chestScript->GetComponent<LootBox>() : nullptr)
    towerBox->otherWinMoney = paid_;
}

void ChestRoom::OnLateUpdate() {
  // The arrow that the win shows (after a delay) points at the tower's chest, which the panel covers.
  if (GameController* gc = rewards::Controller(); gc && gc->chestArrow && gc->chestArrow->activeSelf())
    gc->ShowChestArrow(false);
  // The closed chest's tap removes it (at the end of that frame): the room shows in its place.
  if (!roomOpen_ && !shownClosedChest_) OpenRoom();
  LootBoxManager* grid = lootBoxManager;
  if (!grid || !grid->IsShowBoxes()) return;
  CountPaidChests();
  // Keys change by chests opened and by the keys video; the grid's count follows them.
  if (grid->CurrentAttempts() != ChestsManager::Keys()) grid->SetCurrentAttempts(ChestsManager::Keys());
}

}  // namespace fw::game
