/*
 * Turns one list of scene objects off and then another on, passing over empty references, so the
 * scene may leave slots or a whole list unfilled.
 */
#include "game/battle/PanelSwitch.h"

#include "engine/core/GameObject.h"

namespace fw::game {

void PanelSwitch::Describe(TypeBuilder<PanelSwitch>& t) {
  t.Field("show", &PanelSwitch::show)
      .Field("hide", &PanelSwitch::hide)
      .Method("Switch", &PanelSwitch::Switch)
      .Method("Close", &PanelSwitch::Close);
}
FW_REGISTER_COMPONENT(PanelSwitch)

void PanelSwitch::Switch() {
  for (const auto& o : hide)
    if (o) o->SetActive(false);
  for (const auto& o : show)
    if (o) o->SetActive(true);
}

}  // namespace fw::game
