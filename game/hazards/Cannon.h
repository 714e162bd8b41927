// A target on a cannon's model that shows a hit effect where a slash touches it, once per stroke
// (the battle's touch step calls HitMe with the stroke's number).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"
#include "game/battle/BattleHooks.h"

namespace fw::game {

class Cannon : public Component, public IStrokeTarget {
 public:
  FW_COMPONENT(Cannon)

  int touchNum = 0;
  Ref<GameObject> hitEffect;  // template

  void HitMe(Vec3 hitPoint, Vec3 hitNormal, int _touchNum) override;

  static void Describe(TypeBuilder<Cannon>& t);
};

}  // namespace fw::game
