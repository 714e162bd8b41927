// A marker boss with no behaviour of its own: the mob code climbs it with "ClimbHit" and plays a
// sound on its every hit.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"
#include "game/battle/BattleHooks.h"

namespace fw::game {

class Boss4 : public Component, public IBossBehaviour {
 public:
  FW_COMPONENT(Boss4)
  int BossKind() const override { return 4; }
  std::string ContentProblem() const override;
  static void Describe(TypeBuilder<Boss4>& /*t*/) {}
};

}  // namespace fw::game
