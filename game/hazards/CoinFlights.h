// The UI coins that fly from a taken coin to the money label: a few FlyingCoin objects on the game
// panel, so that a drag through a volley shows a coin for each one taken. Launch takes one that is
// not flying (or, when all are, the one nearest its end) and starts it from a scene point.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"
#include "game/hazards/FlyingCoin.h"

namespace fw::game {

class CoinFlights : public Component {
 public:
  FW_COMPONENT(CoinFlights)

  std::vector<Ref<FlyingCoin>> coins;
  Ref<Transform> end;  // where they fly to, given to every coin before its first frame

  // The scene's pool (the last one created), or null.
  static CoinFlights* Current();
  // Sends a coin from the screen point of `from` to the wallet; the coin started, or null.
  FlyingCoin* Launch(Transform* from);

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<CoinFlights>& t);
};

}  // namespace fw::game
