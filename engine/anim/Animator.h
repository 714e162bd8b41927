// The Animator component: plays an AnimatorController (see AnimatorController.h for the file format)
// on its object. It keeps the current state and its clip time, the controller's parameters
// (float, int, bool and triggers), fires animation events, takes transitions and, when the
// controller asks for it, runs the inverse-kinematics pass.
//
// Timing. The AnimatorSystem advances every enabled animator once per frame in the engine's
// after-update step, in game time (the global time scale applies): a trigger set in any OnUpdate is
// taken in the same frame. One transition at most is taken per update, the first in the
// controller's order whose trigger is set and whose conditions hold. A trigger stays set until a
// transition uses it or ResetTrigger clears it; a trigger whose only transitions lead to the state
// that is already playing is used up without effect (no restart), unless that state "canReenter".
// The clip then advances by frame time × speed × the state's speed (× its speed parameter).
//
// Events. An event marked at clip time t fires when the clip reaches t, so after t ÷ speed seconds
// of game time; once per pass of the clip (a looping clip fires again on every loop; a held
// non-looping clip never again). It calls the bindable method of that name (see TypeInfo.h) on
// every component of this object that has one, with the event's argument when it has one. An event
// that changes this animator's state (Play, or a transition it causes at once) ends the current
// update: later events of the old state do not fire. Events fire only while the animator is active
// and enabled.
//
// Parts. After each update the playing state's tracks set the local position, rotation and scale of
// the parts they name (child transforms found by path below this object, looked up once per
// controller). With the controller's "crossFade" above 0, entering a state blends every part from
// where it stood into the new clip's pose over that many seconds of clip time; a part the new state
// does not key keeps where it stood. A path no child matches is logged once and skipped.
//
// Culling. With cullingMode CullUpdateTransforms (the default), an animator whose figure no camera
// drew in the last frame (none of the mesh renderers below its object when its parts were looked
// up; see MeshRenderer::drawnLastFrame) keeps its states, clip time, transitions, events and IK
// pass going but leaves the parts where they stand; once the figure is drawn again the next update
// poses it where the clip is. Headless nothing is drawn. The first update after binding or
// enabling always poses, so a figure shows its clip from the frame it appears; an object with no
// mesh renderer below it always animates (nothing tells whether it is seen). AlwaysAnimate poses
// every update. WritePose() poses now, for game code about to read a part's world place.
//
// A non-looping clip that ends enters its "exitTo" state, carrying the time left over; without
// "exitTo" it holds its last frame while its normalized time keeps growing past 1.
//
// IK. With "ikPass" on, after each update every enabled component of this object receives
// OnAnimatorIK(0). Each pass starts with every goal at its bone (the leftFoot... transforms, or this
// object when a bone is not set), every weight at 0 and no look-at; what the components set during
// the pass stays readable (ikGoal, lookAt) until the next pass. The IK setters are only valid
// inside the pass.
//
// Disabling the animator freezes it where it is (state, time and parameters are kept); enabling
// it again continues from there. Assigning another controller starts over in its default state.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class MeshRenderer;
class Transform;

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

class Animator : public Component {
 public:
  FW_COMPONENT(Animator)

  struct IKGoal {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0;
    float rotationWeight = 0;
  };
  struct LookAt {
    Vec3 position{0, 0, 0};
    float weight = 0;
    float bodyWeight = 0;
    float headWeight = 1;
    float eyesWeight = 0;
    float clampWeight = 0.5f;
  };

  enum class CullingMode { AlwaysAnimate, CullUpdateTransforms };

  Asset<AnimatorController> controller;
  float speed = 1;  // multiplies every state's speed; 0 freezes the clip (events included)
  CullingMode cullingMode = CullingMode::CullUpdateTransforms;
  // Bones the IK goals start from in each pass; optional.
  Ref<Transform> leftFoot, rightFoot, leftHand, rightHand;

  // Parameters. A name the controller does not declare logs a warning and changes nothing.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;  // still waiting for a transition
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Jumps to a state now, at normalizedTime × its length (a playing state restarts).
  void Play(std::string_view stateName, float normalizedTime = 0);
  bool IsInState(std::string_view stateName) const;
  // Empty when no controller is set.
  const std::string& GetCurrentStateName() const;
  // Clip time ÷ clip length: the integer part counts finished loops.
  float GetNormalizedTime() const;
  double stateTime() const { return stateTime_; }  // seconds of clip time in the current state
  // Sets the parts to the current state's pose now (see Culling above).
  void WritePose();
  // The last update left the parts as they stood because nobody saw the figure.
  bool culledLastUpdate() const { return culled_; }

  // IK pass (see above).
  void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
  void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  Vec3 GetIKPosition(AvatarIKGoal goal) const { return goals_[Index(goal)].position; }
  Quat GetIKRotation(AvatarIKGoal goal) const { return goals_[Index(goal)].rotation; }
  float GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].positionWeight; }
  float GetIKRotationWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].rotationWeight; }
  void SetLookAtPosition(const Vec3& position);
  void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                       float clampWeight = 0.5f);
  const IKGoal& ikGoal(AvatarIKGoal goal) const { return goals_[Index(goal)]; }
  const LookAt& lookAt() const { return lookAt_; }
  bool inIKPass() const { return inIKPass_; }
  int ikPassCount() const { return ikPasses_; }

  static void Describe(TypeBuilder<Animator>& t);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AnimatorSystem;
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;  // bools and triggers
  };

  static int Index(AvatarIKGoal goal) { return static_cast<int>(goal); }
  // Binds to `controller` when it changed: default state, default parameter values.
  void EnsureBound() const;
  int Param(std::string_view name, AnimatorController::ParamType type, const char* what) const;
  void EnterState(int state, double clipTime);
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  void TakeTransition();
  // Called once per frame by the AnimatorSystem: the states, then the parts' pose unless culled;
  // `anythingDrawn`: the last frame drew anything at all.
  void Advance(double dt, bool anythingDrawn);
  void AdvanceStates(double dt);
  void ResolveParts() const;
  bool FigureDrawn(bool anythingDrawn) const;
  void ApplyPose();
  void AdvanceClip(double clipDelta);
  // Fires the events of the current state in (from, to] of clip time; false when one changed the
  // state or switched this animator off.
  bool FireEvents(double from, double to);
  void SendEvent(const AnimatorController::AnimationEvent& event);
  void RunIKPass();
  bool CheckIKPass(const char* what) const;

  // Bindable forms for scene data and button bindings.
  void BindSetTrigger(const std::string& name) { SetTrigger(name); }
  void BindResetTrigger(const std::string& name) { ResetTrigger(name); }
  void BindPlay(const std::string& name) { Play(name); }

  // Bound state is mutable so the getters can bind lazily, like the setters.
  mutable const AnimatorController* bound_ = nullptr;
  mutable std::shared_ptr<const AnimatorController> keepAlive_;
  mutable std::vector<Value> values_;
  mutable std::vector<char> ignoredTriggers_;  // scratch of TakeTransition, sized once per bind
  mutable int state_ = -1;
  mutable double stateTime_ = 0;
  mutable double eventsDoneTo_ = 0;  // clip time up to which this pass's events have fired
  mutable unsigned epoch_ = 0;       // bumped on every state entry
  struct PartPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
  };
  mutable std::vector<Ref<Transform>> parts_;         // by AnimatorController::parts
  mutable std::vector<Ref<MeshRenderer>> renderers_;  // the figure, found with the parts
  mutable bool partsResolved_ = false;
  mutable bool poseNext_ = true;  // the next update poses even when culled
  bool culled_ = false;
  mutable std::vector<PartPose> fadeFrom_;  // where the parts stood when the state was entered
  mutable double fadeDone_ = 0;             // clip seconds of the cross-fade so far
  IKGoal goals_[4];
  LookAt lookAt_;
  bool inIKPass_ = false;
  int ikPasses_ = 0;
};

}  // namespace fw

FW_ENUM_NAMES(fw::Animator::CullingMode, "AlwaysAnimate", "CullUpdateTransforms")
FW_ENUM_NAMES(fw::AvatarIKGoal, "LeftFoot", "RightFoot", "LeftHand", "RightHand")
