// A fired bomb: it removes itself 3 seconds after it was made. Boom() sets it off once, costing the
// tower a hit point (touching a bomb is the Takeable's work).
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class Bomb : public Component {
 public:
  FW_COMPONENT(Bomb)

  bool isBoomed = false;

  void Boom();

  void OnStart() override;
  static void Describe(TypeBuilder<Bomb>& t);
};

}  // namespace fw::game
