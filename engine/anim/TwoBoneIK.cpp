/*
 * Solves a two-bone chain in closed form and uses it to bend legs towards the animator's foot
 * goals, then turns spine and head towards a look-at point. Each frame depends on order: OnUpdate
 * restores the rest rotations, the animator's goals are then read in OnLateUpdate, and the bones
 * are turned from the root of each chain outwards. Solving works on world positions and only
 * writes rotations, which keeps the bone lengths.
 */
#include "engine/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace fw {
namespace {

constexpr float kEpsilon = 1e-5f;

// `fallback` is returned as it is, so callers pass a vector that is already of unit length.
Vec3 SafeNormalize(const Vec3& v, const Vec3& fallback) {
  const float len = glm::length(v);
  return len > kEpsilon ? v / len : fallback;
}

// Any unit vector at right angles to `v`.
Vec3 Perpendicular(const Vec3& v) {
  // The axis must not be nearly parallel to `v`, or the cross product shrinks towards zero and
  // cannot be normalized.
  const Vec3 axis = std::abs(v.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  return glm::normalize(glm::cross(v, axis));
}

}  // namespace

TwoBoneSolution SolveTwoBone(const Vec3& root, const Vec3& joint, const Vec3& end, const Vec3& target,
                             const Vec3& pole) {
  TwoBoneSolution out;
  const float upper = glm::length(joint - root);
  const float lower = glm::length(end - joint);
  const Vec3 toTarget = target - root;
  const float distance = glm::length(toTarget);
  // A target on the root gives no direction; the chain's present direction stands in, and straight
  // down if that has no length either.
  const Vec3 dir = SafeNormalize(toTarget, SafeNormalize(end - root, Vec3(0, -1, 0)));
  // The bend plane holds the root-target line and the pole, taken at right angles to that line.
  Vec3 bend = pole - dir * glm::dot(pole, dir);
  // A pole parallel to the target line leaves nothing after the projection, so any perpendicular
  // direction is taken.
  bend = SafeNormalize(bend, Perpendicular(dir));
  // Bones of 3 and 2 can span distances from 1 to 5. The small margin also keeps `reach` above
  // zero for bones of equal length, since it is a divisor below.
  const float reach = std::clamp(distance, std::abs(upper - lower) + kEpsilon, upper + lower - kEpsilon);
  // Law of cosines: the angle at the root between the target line and the upper bone.
  const float cosRoot =
      std::clamp((upper * upper + reach * reach - lower * lower) / (2.0f * upper * reach), -1.0f, 1.0f);
  // With both bones 1 long and the target 1 away, the cosine is 0.5 and the sine about 0.866, so
  // the joint sits 0.5 along the line and 0.866 out towards the bend.
  const float sinRoot = std::sqrt(std::max(0.0f, 1.0f - cosRoot * cosRoot));
  out.joint = root + dir * (cosRoot * upper) + bend * (sinRoot * upper);
  // Measured from the new joint with the exact lower length, so rounding in the angle cannot
  // stretch the bone.
  out.end = out.joint + SafeNormalize(root + dir * reach - out.joint, dir) * lower;
  out.reached = glm::length(out.end - target) < 1e-3f;
  return out;
}

FW_REGISTER_COMPONENT(IKRig)

void IKRig::Describe(TypeBuilder<IKRig>& t) {
  t.Field("animator", &IKRig::animator)
      .Field("leftUpperLeg", &IKRig::leftUpperLeg)
      .Field("leftLowerLeg", &IKRig::leftLowerLeg)
      .Field("leftFoot", &IKRig::leftFoot)
      .Field("rightUpperLeg", &IKRig::rightUpperLeg)
      .Field("rightLowerLeg", &IKRig::rightLowerLeg)
      .Field("rightFoot", &IKRig::rightFoot)
      .Field("spine", &IKRig::spine)
      .Field("head", &IKRig::head)
      .Field("kneeForward", &IKRig::kneeForward);
}

Animator* IKRig::Anim() const { return animator ? animator.Get() : gameObject()->GetComponent<Animator>(); }

void IKRig::OnUpdate() {
  if (!captured_) {
    // Captured once: a bone assigned after the first update is not restored by this list.
    for (const Ref<Transform>& b :
         {leftUpperLeg, leftLowerLeg, leftFoot, rightUpperLeg, rightLowerLeg, rightFoot, spine, head})
      if (b) rest_.push_back({b, b->localRotation});
    captured_ = true;
  }
  for (Rest& r : rest_)
    if (r.bone) r.bone->localRotation = r.localRotation;
}

void IKRig::OnLateUpdate() {
  Animator* anim = Anim();
  if (!anim) return;
  SolveLeg(leftUpperLeg.Get(), leftLowerLeg.Get(), leftFoot.Get(), static_cast<int>(AvatarIKGoal::LeftFoot));
  SolveLeg(rightUpperLeg.Get(), rightLowerLeg.Get(), rightFoot.Get(), static_cast<int>(AvatarIKGoal::RightFoot));
  const Animator::LookAt& look = anim->lookAt();
  if (look.weight <= 0) return;
  // The clamp weight limits how far a bone turns: 0 lets it turn fully round, 1 not at all.
  const float limit = 180.0f * (1.0f - std::clamp(look.clampWeight, 0.0f, 1.0f));
  // A clamp weight of 0.5 limits the head to 90 degrees and the spine to 45. The spine goes first,
  // so a head parented below it is aimed from where the spine has carried it.
  if (spine) TurnTowards(spine.Get(), look.position, look.weight * look.bodyWeight, limit * 0.5f);
  if (head) TurnTowards(head.Get(), look.position, look.weight * look.headWeight, limit);
}

void IKRig::SolveLeg(Transform* upper, Transform* lower, Transform* foot, int goalIndex) {
  if (!upper || !lower || !foot) return;
  const Animator::IKGoal& goal = Anim()->ikGoal(static_cast<AvatarIKGoal>(goalIndex));
  if (goal.positionWeight > 0) {
    const Vec3 a = upper->position(), b = lower->position(), c = foot->position();
    // The weight moves the target, not the result: at 0.5 the leg is solved for a point halfway
    // between the foot's present position and the goal.
    const Vec3 target = glm::mix(c, goal.position, std::clamp(goal.positionWeight, 0.0f, 1.0f));
    const Vec3 pole = transform()->TransformDirection(kneeForward);
    const TwoBoneSolution s = SolveTwoBone(a, b, c, target, pole);
    // The turn is a world-space rotation, so it is multiplied on the left of the bone's present
    // rotation.
    upper->SetRotation(math::FromToRotation(b - a, s.joint - a) * upper->rotation());
    // Read again because turning the upper bone has moved the joints below it; the old `b` and `c`
    // would give the wrong turn.
    const Vec3 b2 = lower->position(), c2 = foot->position();
    lower->SetRotation(math::FromToRotation(c2 - b2, s.end - b2) * lower->rotation());
  }
  // Comes after the leg solve, which turns the foot along with its parents.
  if (goal.rotationWeight > 0) {
    foot->SetRotation(math::Slerp(foot->rotation(), goal.rotation, std::clamp(goal.rotationWeight, 0.0f, 1.0f)));
  }
}

void IKRig::TurnTowards(Transform* bone, const Vec3& target, float weight, float maxDegrees) {
  if (weight <= 0) return;
  const Vec3 forward = bone->rotation() * math::kForward;
  const Vec3 wanted = target - bone->position();
  // A target on the bone itself gives no direction to turn to.
  if (glm::length(wanted) < kEpsilon) return;
  Quat turn = math::FromToRotation(forward, wanted);
  const float angle = glm::degrees(glm::angle(turn));
  // A turn of 120 degrees under a limit of 90 is cut to 90 / 120 = 0.75 of itself. The weight is
  // applied after this, so 0.5 then leaves 45 degrees.
  if (angle > maxDegrees && angle > kEpsilon) turn = math::Slerp(Quat(1, 0, 0, 0), turn, maxDegrees / angle);
  bone->SetRotation(math::Slerp(Quat(1, 0, 0, 0), turn, std::clamp(weight, 0.0f, 1.0f)) * bone->rotation());
}

}  // namespace fw
