// Scene glue for the battle's panels: a button binds Switch() to show some objects and hide others
// (the result panels hand over to the in-play panel, hint panels close themselves). Bindable, so the
// scene wires it by name like the controller's operations.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class PanelSwitch : public Component {
 public:
  FW_COMPONENT(PanelSwitch)
  std::vector<Ref<GameObject>> show;
  std::vector<Ref<GameObject>> hide;

  // Hides `hide`, then shows `show` (an object in both ends up shown).
  void Switch();
  // The same, under the name the back key looks for on a panel's close button.
  void Close() { Switch(); }
  static void Describe(TypeBuilder<PanelSwitch>& t);
};

}  // namespace fw::game
