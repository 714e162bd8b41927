/*
 * Picks one of two callback lists by the pressed flag and runs it; the touch position is ignored.
 */
#include "game/demos/PressRelay.h"

namespace fw::game {

FW_REGISTER_COMPONENT(PressRelay)

void PressRelay::Describe(TypeBuilder<PressRelay>& t) {
  t.Field("onPress", &PressRelay::onPress).Field("onRelease", &PressRelay::onRelease);
}

void PressRelay::OnUiPress(bool pressed, Vec2) { UiCallback::ExecuteAll(pressed ? onPress : onRelease); }

}  // namespace fw::game
