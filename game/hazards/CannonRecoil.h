// The visible shot of a cannon: while its animator plays "Shoot", the barrel kicks back along
// `kick` (its local offset at the peak) and returns, following the clip's time, so the motion
// lasts exactly as long as the clip and a shot fired mid-kick starts it over.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class CannonRecoil : public Component {
 public:
  FW_COMPONENT(CannonRecoil)

  Ref<Animator> animator;  // the cannon's own animator when not set
  Ref<Transform> barrel;
  Vec3 kick{0, 0, -0.3f};

  // The barrel's offset from its rest position at a point of the clip (0..1).
  Vec3 OffsetAt(float clipFraction) const;

  void OnStart() override;
  void OnUpdate() override;
  static void Describe(TypeBuilder<CannonRecoil>& t);

 private:
  Vec3 rest_{0, 0, 0};
};

}  // namespace fw::game
