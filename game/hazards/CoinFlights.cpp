/*
 * Shares one current pool of UI coins and reuses them instead of creating more. OnCreate publishes
 * the pool, OnStart gives the coins their end point, and Launch restarts one.
 */
#include "game/hazards/CoinFlights.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace fw::game {
namespace {

Ref<CoinFlights> current;
[[maybe_unused]] const bool kStaticReset = (Engine::RegisterStaticReset([] { current = {}; }), true);

}  // namespace

void CoinFlights::Describe(TypeBuilder<CoinFlights>& t) {
  t.Field("coins", &CoinFlights::coins).Field("end", &CoinFlights::end);
}
FW_REGISTER_COMPONENT(CoinFlights)

CoinFlights* CoinFlights::Current() { return current.Get(); }

void CoinFlights::OnCreate() { current = this; }

void CoinFlights::OnStart() {
  if (!end) return;
  for (const Ref<FlyingCoin>& ref : coins)
    if (FlyingCoin* c = ref) c->end = end;
}

void CoinFlights::OnDestroy() {
  // If a newer pool has already taken over, it stays current when the older one is destroyed.
  if (current.Get() == this) current = {};
}

FlyingCoin* CoinFlights::Launch(Transform* from) {
  FlyingCoin* pick = nullptr;
  for (const Ref<FlyingCoin>& ref : coins) {
    FlyingCoin* c = ref;
    if (!c) continue;
    if (!c->gameObject()->activeSelf()) {
      pick = c;
      break;
    }
    // Kept in case no idle coin turns up: of coins at 0.3, 0.8 and 0.5 of their way, the second is
    // reused.
    if (!pick || c->fracJourney > pick->fracJourney) pick = c;
  }
  if (pick) pick->ResetPos(from);
  return pick;
}

}  // namespace fw::game
