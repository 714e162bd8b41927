// Foot placement for an animated character: in each IK pass every foot whose goal has ground within
// 1.2 units below (a ray from one unit above the goal) is put on the ground point plus `offset`,
// turned to the ground's slope when its rotation weight is set; a foot without ground, or every
// foot while IkActive is off, gets weights of 0 (the animation alone).
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class FootIKSmooth : public Component {
 public:
  FW_COMPONENT(FootIKSmooth)
  static void Describe(TypeBuilder<FootIKSmooth>& t);

  bool IkActive = true;
  float WeightPositionRight = 1;
  float WeightRotationRight = 0;
  float WeightPositionLeft = 1;
  float WeightRotationLeft = 0;
  Ref<Animator> anim;
  Vec3 offset{0};
  int RayMask = -1;
  RaycastHit hit;

  void OnStart() override;
  void OnAnimatorIK(int layer) override;

 private:
  void PlaceFoot(AvatarIKGoal foot, float positionWeight, float rotationWeight);
};

}  // namespace fw::game
