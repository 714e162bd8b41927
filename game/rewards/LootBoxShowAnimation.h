// The grid's boxes flying in: when enabled each box is put at its place plus `startOffset`, turned
// to `startAngle` and scaled to zero; Show() tweens them one after another (startDelay apart) to
// their places, facing back (0, 180, 0), at `fanishScale`.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class LootBoxShowAnimation : public Component {
 public:
  FW_COMPONENT(LootBoxShowAnimation)
  std::vector<Ref<Transform>> boxes;
  std::vector<Vec3> positionsBoxes;
  Vec3 startOffset{0, 0, 0};
  Vec3 startAngle{0, 0, 0};
  float startDelay = 0.07f;
  float animationTime = 0.4f;
  float fanishScale = 0.8f;

  void Show();
  void OnEnable() override;
  static void Describe(TypeBuilder<LootBoxShowAnimation>& t);
};

}  // namespace fw::game
