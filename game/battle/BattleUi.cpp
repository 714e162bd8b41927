#include "game/battle/BattleUi.h"

namespace fw::game::ui {

// Filled in against engine/ui once its widgets land.
void SetFill(const Ref<UiSprite>&, float) {}
float GetFill(const Ref<UiSprite>&) { return 0; }
void SetText(const Ref<Label>&, const std::string&) {}

}  // namespace fw::game::ui
