/*
 * Schedules its own removal at start, and Boom takes the hit point and schedules a removal 0.1
 * seconds later.
 */
#include "game/hazards/Bomb.h"

#include "engine/core/Engine.h"
#include "game/battle/GameController.h"
#include "game/battle/Tower.h"

namespace fw::game {

void Bomb::Describe(TypeBuilder<Bomb>& t) { t.Field("isBoomed", &Bomb::isBoomed).Method("Boom", &Bomb::Boom); }
FW_REGISTER_COMPONENT(Bomb)

void Bomb::OnStart() { Destroy(gameObject(), 3); }

void Bomb::Boom() {
  if (isBoomed) return;
  // Set before the hit, so a repeated call before the removal costs no second point.
  isBoomed = true;
  if (GameController* gc = GameController::Instance; gc && gc->myTower) gc->myTower->LoseHP(1);
  Destroy(gameObject(), 0.1f);
}

}  // namespace fw::game
