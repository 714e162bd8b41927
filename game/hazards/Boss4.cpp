/*
 * Registers a component whose only check is that its object also carries an Enemy.
 */
#include "game/hazards/Boss4.h"

#include "engine/core/GameObject.h"
#include "game/battle/Enemy.h"

namespace fw::game {

FW_REGISTER_COMPONENT(Boss4)

std::string Boss4::ContentProblem() const {
  if (!GetComponent<Enemy>()) return "(object): the marker boss needs an Enemy on its object";
  return {};
}

}  // namespace fw::game
