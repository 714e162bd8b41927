// Inverse kinematics for the animator's IK pass, applied to a character's bones.
//
// SolveTwoBone places a chain root → joint → end (a leg: hip, knee, ankle) so the end reaches a
// target with both bone lengths kept: the joint bends towards `pole`; a target out of reach
// stretches the chain straight towards it, one too close folds it as far as the lengths allow.
//
// IKRig is the component that applies its Animator's goals after each IK pass: feet by their
// position and rotation weights, the head (and optionally the spine) turned towards the look-at
// position by its weights. Bones are put back to the pose they had on the first frame before every
// pass, so each frame's solve starts from the same pose and nothing accumulates.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class Animator;
class Transform;

struct TwoBoneSolution {
  Vec3 joint{0};
  Vec3 end{0};
  bool reached = false;  // the end is on the target
};

TwoBoneSolution SolveTwoBone(const Vec3& root, const Vec3& joint, const Vec3& end, const Vec3& target,
                             const Vec3& pole);

class IKRig : public Component {
 public:
  FW_COMPONENT(IKRig)
  static void Describe(TypeBuilder<IKRig>& t);

  Ref<Animator> animator;  // none: the one on this object
  Ref<Transform> leftUpperLeg, leftLowerLeg, leftFoot;
  Ref<Transform> rightUpperLeg, rightLowerLeg, rightFoot;
  Ref<Transform> spine, head;
  Vec3 kneeForward{0, 0, 1};  // in this object's space: where knees bend

  void OnUpdate() override;      // back to the first frame's pose, before the IK pass
  void OnLateUpdate() override;  // after it: solve

 private:
  struct Rest {
    Ref<Transform> bone;
    Quat localRotation;
  };
  Animator* Anim() const;
  void SolveLeg(Transform* upper, Transform* lower, Transform* foot, int goal);
  void TurnTowards(Transform* bone, const Vec3& target, float weight, float maxDegrees);

  std::vector<Rest> rest_;
  bool captured_ = false;
};

}  // namespace fw
