// Marks a flag object on the tower top; it only takes the battle controller before its first frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class GameController;

class Flag : public Component {
 public:
  FW_COMPONENT(Flag)
  Ref<GameController> gameController;

  void OnStart() override;
  static void Describe(TypeBuilder<Flag>& t);
};

}  // namespace fw::game
