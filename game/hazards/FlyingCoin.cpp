/*
 * Flies a UI coin along a straight line and fades it on the way. ResetPos wakes the object, places
 * it over a scene point and records the start, the time and the length; OnUpdate works out the
 * position from these.
 */
#include "game/hazards/FlyingCoin.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/battle/BattleFx.h"

namespace fw::game {

void FlyingCoin::Describe(TypeBuilder<FlyingCoin>& t) {
  t.Field("mUICamera", &FlyingCoin::mUICamera)
      .Field("end", &FlyingCoin::end)
      .Field("sprite", &FlyingCoin::sprite)
      .Field("startPos", &FlyingCoin::startPos)
      .Field("coinEnd", &FlyingCoin::coinEnd)
      .Field("speed", &FlyingCoin::speed)
      .Field("startTime", &FlyingCoin::startTime)
      .Field("journeyLength", &FlyingCoin::journeyLength)
      .Field("distCovered", &FlyingCoin::distCovered)
      .Field("fracJourney", &FlyingCoin::fracJourney);
}
FW_REGISTER_COMPONENT(FlyingCoin)

void FlyingCoin::OnStart() {
  startPos = Vec3(0, 0, 0);
  sprite = GetComponent<UiSprite>();
}

void FlyingCoin::ResetPos(Transform* pos) {
  gameObject()->SetActive(true);
  if (pos) {
    Camera* world = Camera::main();
    // Viewport coordinates carry the point from the scene's camera to the UI camera. Without a
    // main camera the flight starts from the middle of the view.
    const Vec3 viewport = world ? world->WorldToViewportPoint(pos->position()) : Vec3(0.5f, 0.5f, 0);
    Transform* t = transform();
    t->SetPosition(fx::ViewportToWorld(mUICamera, viewport, t));
    t->localPosition.z = 0;
  }
  // Read back after the move and the depth reset, so the start and the length match where the coin
  // really is.
  startPos = transform()->position();
  startTime = Time::time();
  journeyLength = glm::length(coinEnd - startPos);
}

void FlyingCoin::OnUpdate() {
  distCovered = (Time::time() - startTime) * speed;
  // At speed 2 over a length of 4, half a second gives 0.25 and an alpha of 0.75. A zero length
  // counts as arrived, which avoids a division by zero.
  fracJourney = journeyLength > 0 ? distCovered / journeyLength : 1.0f;
  if (end) coinEnd = end->position();
  const float f = std::clamp(fracJourney, 0.0f, 1.0f);
  // mix lands exactly on the end at f = 1, so the arrival below is seen.
  const Vec3 at = glm::mix(startPos, coinEnd, f);
  transform()->SetPosition(at);
  if (sprite) sprite->SetAlpha(1 - fracJourney);
  // Switching the object off also marks the coin as free, since CoinFlights::Launch looks for
  // inactive ones first.
  if (at == coinEnd) gameObject()->SetActive(false);
}

}  // namespace fw::game
