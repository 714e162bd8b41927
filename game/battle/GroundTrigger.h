// A trigger volume on the ground: every mob that enters it plays its shrink tween.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class EnemyRef;

class GroundTrigger : public Component {
 public:
  FW_COMPONENT(GroundTrigger)
  Ref<EnemyRef> currentEnemy;  // the last mob that entered

  void OnTriggerEnter(Collider& other) override;
  static void Describe(TypeBuilder<GroundTrigger>& t);
};

}  // namespace fw::game
