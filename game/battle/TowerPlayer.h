// The defender figure on the tower top: its animator (triggers "Base", "Win1", "Lose") and the crown
// it wears while the tower stands. GameController moves the figure's parent between two poses.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class TowerPlayer : public Component {
 public:
  FW_COMPONENT(TowerPlayer)
  Ref<Animator> animator;
  Ref<GameObject> crown;

  void PlayAnimation(const std::string& trigger);
  static void Describe(TypeBuilder<TowerPlayer>& t);
};

}  // namespace fw::game
