// Taps on the loot box grid: when a touch begins (or the mouse button goes down) while the grid
// shows its boxes, a ray from the grid's camera through the touch opens the LootBox it hits. A box
// that is also a Chest opens only while a key is held, spends it and steps forward to show its coins.
#pragma once

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class LootBoxManager;

class LootBoxInput : public Component {
 public:
  FW_COMPONENT(LootBoxInput)
  Ref<Camera> camLootBox;
  Ref<LootBoxManager> lootBoxManager;

  void OnCreate() override;
  void OnUpdate() override;
  static void Describe(TypeBuilder<LootBoxInput>& t);
};

}  // namespace fw::game
