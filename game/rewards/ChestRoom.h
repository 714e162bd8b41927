// The room of the chest panel: the panel first shows one closed chest (a ChestWin made from a
// template); the tap that opens it removes it, and in its place the panel's chests show as the boxes
// of a LootBoxManager grid seen by the grid's own camera, which draws instead of the battle camera.
// The grid's attempts are the keys held (its icons and hint are the panel's), its attempts button is
// the panel's keys video, each box opens once per showing, and the chests' coins show in all on one
// label of the panel and join the win panel's money earned. The room's chests pay by the chest rule
// of chests opened with keys (Chest::Open, on the tap), not by LootBox::GetReward: their animation
// has no reward frame, so a chest pays once. Hiding the panel closes the room and gives the screen
// back to the battle camera.
#pragma once

#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace fw::game {

class ChestsManager;
class LootBoxManager;

class ChestRoom : public Component {
 public:
  FW_COMPONENT(ChestRoom)

  Ref<LootBoxManager> lootBoxManager;
  Ref<GameObject> room;  // the grid's root, shown only with the panel
  Ref<Camera> battleCamera;
  Ref<Label> coinsAmount;            // the coins the room's chests paid in all
  Ref<ChestsManager> chestsManager;  // taken from its own object when not set
  Ref<GameObject> closedChest;       // template of the chest shown first; none opens the room at once
  Ref<Button> buttonGetAttempts;     // the grid's attempts button: the panel's keys video

  // The closed chest on the panel while it waits for its tap; null once opened.
  GameObject* ShownClosedChest() const { return shownClosedChest_.Get(); }
  // The money the room's chests paid during this showing.
  int Paid() const { return paid_; }
  // ShowAdsEvent of the grid: the panel's keys video, whose pay is also the grid's attempts.
  void RunKeysVideo();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;
  static void Describe(TypeBuilder<ChestRoom>& t);

 private:
  void OpenRoom();
  void CountPaidChests();

  Ref<GameObject> shownClosedChest_;
  bool roomOpen_ = false;
  std::vector<bool> counted_;  // per box: its pay is in paid_
  int paid_ = 0;
};

}  // namespace fw::game
