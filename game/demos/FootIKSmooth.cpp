/*
 * Adjusts both feet during the animator's IK pass. OnStart must find the Animator first;
 * OnAnimatorIK then either zeroes the weights or hands each foot to PlaceFoot, which takes
 * position and rotation from a ray hit. Both feet share the `hit` field, so the left foot's cast,
 * which runs second, may overwrite the right foot's result.
 */
#include "game/demos/FootIKSmooth.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace fw::game {

FW_REGISTER_COMPONENT(FootIKSmooth)

void FootIKSmooth::Describe(TypeBuilder<FootIKSmooth>& t) {
  t.Field("IkActive", &FootIKSmooth::IkActive)
      .Field("WeightPositionRight", &FootIKSmooth::WeightPositionRight)
      .Field("WeightRotationRight", &FootIKSmooth::WeightRotationRight)
      .Field("WeightPositionLeft", &FootIKSmooth::WeightPositionLeft)
      .Field("WeightRotationLeft", &FootIKSmooth::WeightRotationLeft)
      .Field("offset", &FootIKSmooth::offset)
      .Field("RayMask", &FootIKSmooth::RayMask);
}

void FootIKSmooth::OnStart() { anim = gameObject()->GetComponent<Animator>(); }

void FootIKSmooth::OnAnimatorIK(int) {
  if (!anim) return;
  if (!IkActive) {
    for (AvatarIKGoal foot : {AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
      anim->SetIKPositionWeight(foot, 0);
      anim->SetIKRotationWeight(foot, 0);
    }
    return;
  }
  PlaceFoot(AvatarIKGoal::RightFoot, WeightPositionRight, WeightRotationRight);
  PlaceFoot(AvatarIKGoal::LeftFoot, WeightPositionLeft, WeightRotationLeft);
}

void FootIKSmooth::PlaceFoot(AvatarIKGoal foot, float positionWeight, float rotationWeight) {
  const Vec3 from = anim->GetIKPosition(foot) + math::kUp;
  // Example: for a goal at height 0.5 the ray runs from 1.5 down to 0.3, so ground up to 1 above
  // or 0.2 below the goal is found.
  if (!Physics::Raycast(from, -math::kUp, &hit, 1.2f, RayMask)) {
    anim->SetIKPositionWeight(foot, 0);
    anim->SetIKRotationWeight(foot, 0);
    return;
  }
  anim->SetIKPositionWeight(foot, positionWeight);
  anim->SetIKRotationWeight(foot, rotationWeight);
  anim->SetIKPosition(foot, hit.point + offset);
  if (rotationWeight > 0) {
    // Along the character's forward laid onto the ground, the ground's normal up.
    const Vec3 forward = transform()->rotation() * math::kForward;
    // Removing the part of forward that lies along the normal leaves a direction in the ground
    // plane. Example: forward (0, 0, 1) and normal (0, 0.8, 0.6) have a dot product of 0.6, giving
    // (0, -0.48, 0.64), which points down the slope.
    const Vec3 along = forward - hit.normal * glm::dot(forward, hit.normal);
    anim->SetIKRotation(foot, math::LookRotation(along, hit.normal));
  }
}

}  // namespace fw::game
