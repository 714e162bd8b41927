/*
 * Shrinks a mob when its collider enters the trigger volume, finding the Enemy through the
 * EnemyRef on the collider's object and ignoring objects without one.
 */
#include "game/battle/GroundTrigger.h"

#include "game/battle/BattleFx.h"
#include "game/battle/Enemy.h"

namespace fw::game {

void GroundTrigger::Describe(TypeBuilder<GroundTrigger>& t) { t.Field("currentEnemy", &GroundTrigger::currentEnemy); }
FW_REGISTER_COMPONENT(GroundTrigger)

void GroundTrigger::OnTriggerEnter(Collider& other) {
  GameObject* go = fx::ObjectOf(other);
  EnemyRef* ref = go ? go->GetComponent<EnemyRef>() : nullptr;
  if (!ref) return;
  currentEnemy = ref;
  if (ref->me) ref->me->MakeMeSmaller();
}

}  // namespace fw::game
