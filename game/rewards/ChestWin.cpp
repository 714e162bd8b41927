/*
 * Destroys the chest's own game object when opened, through a method registered for binding by
 * name.
 */
#include "game/rewards/ChestWin.h"

#include "engine/core/Engine.h"

namespace fw::game {

void ChestWin::Describe(TypeBuilder<ChestWin>& t) { t.Method("OpenMe", &ChestWin::OpenMe); }
FW_REGISTER_COMPONENT(ChestWin)

void ChestWin::OpenMe() { Destroy(gameObject()); }

}  // namespace fw::game
