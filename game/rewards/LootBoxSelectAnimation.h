// Moves a chosen box in front of the grid: SelectBox tweens it in 0.3 s to this object's position
// plus `finishOffset`, then calls back.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class LootBoxSelectAnimation : public Component {
 public:
  FW_COMPONENT(LootBoxSelectAnimation)
  Vec3 finishOffset{0, 0, 0};

  void SelectBox(Transform* obj, std::function<void()> func);
  static void Describe(TypeBuilder<LootBoxSelectAnimation>& t);
};

}  // namespace fw::game
