/*
 * Hands a flag object the battle controller when it starts, ready for later use.
 */
#include "game/battle/Flag.h"

#include "game/battle/GameController.h"

namespace fw::game {

void Flag::Describe(TypeBuilder<Flag>& t) { t.Field("gameController", &Flag::gameController); }
FW_REGISTER_COMPONENT(Flag)

void Flag::OnStart() { gameController = GameController::Instance; }

}  // namespace fw::game
