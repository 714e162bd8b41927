// A chest object that removes itself when opened (OpenMe, bindable from the scene).
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class ChestWin : public Component {
 public:
  FW_COMPONENT(ChestWin)
  void OpenMe();
  static void Describe(TypeBuilder<ChestWin>& t);
};

}  // namespace fw::game
