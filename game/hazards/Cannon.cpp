/*
 * Creates a hit effect at the touched point and stores the stroke's number, by which later touches
 * of that stroke are ignored.
 */
#include "game/hazards/Cannon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Instantiate.h"

namespace fw::game {

void Cannon::Describe(TypeBuilder<Cannon>& t) {
  t.Field("touchNum", &Cannon::touchNum).Field("hitEffect", &Cannon::hitEffect);
}
FW_REGISTER_COMPONENT(Cannon)

void Cannon::HitMe(Vec3 hitPoint, Vec3 hitNormal, int _touchNum) {
  if (_touchNum == touchNum) return;
  if (hitEffect) {
    const Transform* t = transform();
    // Turning the object's up axis onto the normal, on top of its own rotation, makes the effect
    // point out of the surface.
    const Quat turn = math::FromToRotation(t->up(), hitNormal);
    Instantiate(hitEffect.Get(), hitPoint, turn * t->rotation(), transform());
  }
  touchNum = _touchNum;
}

}  // namespace fw::game
