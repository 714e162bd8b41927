/*
 * Pays for a taken coin, starts its UI flight and removes the object shortly after.
 */
#include "game/hazards/Coin.h"

#include "engine/core/Engine.h"
#include "game/economy/RewardedVideoController.h"
#include "game/hazards/CoinFlights.h"

namespace fw::game {

void Coin::Describe(TypeBuilder<Coin>& t) { t.Field("isCollected", &Coin::isCollected).Method("Take", &Coin::Take); }
FW_REGISTER_COMPONENT(Coin)

void Coin::OnStart() { Destroy(gameObject(), 3); }

void Coin::Take() {
  // The object lives on for 0.1 seconds after it is taken, so a second touch in that time must not
  // pay again.
  if (isCollected) return;
  isCollected = true;
  if (RewardedVideoController* wallet = RewardedVideoController::Instance) wallet->AddCurrency(1, true);
  if (CoinFlights* flights = CoinFlights::Current()) flights->Launch(transform());
  Destroy(gameObject(), 0.1f);
}

}  // namespace fw::game
