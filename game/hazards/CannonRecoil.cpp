/*
 * Sets the barrel's position from the progress of the shooting animation; each update starts from
 * the stored rest position, so offsets do not add up.
 */
#include "game/hazards/CannonRecoil.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace fw::game {
namespace {
constexpr char kShoot[] = "Shoot";
constexpr float kPeak = 0.2f;  // the kick is fast, the return slow
}  // namespace

void CannonRecoil::Describe(TypeBuilder<CannonRecoil>& t) {
  t.Field("animator", &CannonRecoil::animator)
      .Field("barrel", &CannonRecoil::barrel)
      .Field("kick", &CannonRecoil::kick);
}
FW_REGISTER_COMPONENT(CannonRecoil)

Vec3 CannonRecoil::OffsetAt(float clipFraction) const {
  const float f = std::clamp(clipFraction, 0.0f, 1.0f);
  // Two straight ramps meet at the peak: a fraction of 0.1 gives half the kick, 0.2 all of it, 0.6
  // half again on the way back, and 1 none.
  const float amount = f < kPeak ? f / kPeak : 1.0f - (f - kPeak) / (1.0f - kPeak);
  return kick * amount;
}

void CannonRecoil::OnStart() {
  if (!animator) animator = GetComponent<Animator>();
  if (barrel) rest_ = barrel->localPosition;
}

void CannonRecoil::OnUpdate() {
  if (!barrel) return;
  const Animator* a = animator;
  const bool shooting = a && a->IsInState(kShoot);
  barrel->localPosition = rest_ + (shooting ? OffsetAt(a->GetNormalizedTime()) : Vec3(0, 0, 0));
}

}  // namespace fw::game
