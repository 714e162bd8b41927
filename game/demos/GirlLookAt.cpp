/*
 * Passes the target's position and five weights to the animator in each IK pass, using the
 * Animator that OnStart finds on the same object.
 */
#include "game/demos/GirlLookAt.h"

#include "engine/core/GameObject.h"

namespace fw::game {

FW_REGISTER_COMPONENT(GirlLookAt)
FW_REGISTER_COMPONENT(Girl_LoockAt)

void GirlLookAt::Describe(TypeBuilder<GirlLookAt>& t) {
  t.Field("target", &GirlLookAt::target)
      .Field("weight", &GirlLookAt::weight)
      .Field("bodyWeight", &GirlLookAt::bodyWeight)
      .Field("headWeight", &GirlLookAt::headWeight)
      .Field("eyesWeight", &GirlLookAt::eyesWeight)
      .Field("clampWeight", &GirlLookAt::clampWeight);
}

void GirlLookAt::OnStart() { anim = gameObject()->GetComponent<Animator>(); }

void GirlLookAt::OnAnimatorIK(int) {
  if (!anim || !target) return;
  anim->SetLookAtPosition(target->position());
  // The weights default to 0, so a scene has to set them before the look-at can show.
  anim->SetLookAtWeight(weight, bodyWeight, headWeight, eyesWeight, clampWeight);
}

}  // namespace fw::game
