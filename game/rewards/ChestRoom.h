// The room of the chest panel: while the panel shows, its chests are the boxes of a LootBoxManager
// grid seen by the grid's own camera, which draws instead of the battle camera. The grid's attempts
// are the keys held (its icons and hint are the panel's), each box opens once per showing, and the
// chests' coins show on one label of the panel. Hiding the panel closes the room and gives the
// screen back to the battle camera.
#pragma once

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeInfo.h"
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
  Ref<Label> coinsAmount;            // where every chest of the room shows the coins it paid
  Ref<ChestsManager> chestsManager;  // taken from its own object when not set

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;
  static void Describe(TypeBuilder<ChestRoom>& t);
};

}  // namespace fw::game
