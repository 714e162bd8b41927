// A coin that pays one unit of money when taken, once, and sends a UI coin flying from it to the
// money label (CoinFlights); it removes itself 3 seconds after it was made. A coin pickup of the
// bonus level pays through it when a stroke takes it (Takeable).
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class Coin : public Component {
 public:
  FW_COMPONENT(Coin)

  bool isCollected = false;

  void Take();

  void OnStart() override;
  static void Describe(TypeBuilder<Coin>& t);
};

}  // namespace fw::game
