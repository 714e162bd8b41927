/*
 * Plays an animation controller on one object. Advance moves the states first: at most one
 * transition is taken, the clip time runs on and passed events are sent to the object's
 * components. It then writes the sampled tracks to the child transforms, unless the figure was not
 * drawn. State, parameter and part numbers are indexes into the bound controller's lists, so
 * EnsureBound has to run before they are used and resets them when the controller changes. Event
 * receivers may call back into this class, so epoch_ counts state entries and rebinds to let a
 * running update notice that its state is gone.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/gfx/MeshRenderer.h"

namespace fw {
namespace {

// Controller fields in scene files resolve through Resources, so the loader must exist before any
// scene that names this component is read.
[[maybe_unused]] const bool kLoaderRegistered = (AnimatorController::RegisterLoader(), true);

// Clip times are sums of frame times; an event marked at 0.5 s must fire in the frame whose sum
// lands a rounding error short of it.
constexpr double kEps = 1e-7;
// A looping clip much shorter than a frame would otherwise fire its events without bound.
constexpr double kMaxPassesPerUpdate = 64;
// Clips that end inside one frame chain through exitTo, and such a chain can be a cycle of very
// short clips. The cap ends the loop in AdvanceStates; time still left over then is dropped.
constexpr int kMaxStateChangesPerUpdate = 8;

using Type = AnimatorController::ParamType;

const char* TypeName(Type t) {
  switch (t) {
    case Type::Float: return "float";
    case Type::Int: return "int";
    case Type::Bool: return "bool";
    case Type::Trigger: return "trigger";
  }
  return "?";
}

// GetCurrentStateName returns a reference, so the empty answer needs a string that outlives the
// call.
const std::string kNoState;

}  // namespace

FW_REGISTER_COMPONENT(Animator)

void Animator::Describe(TypeBuilder<Animator>& t) {
  // BindPlay takes just a name, so a state started through the bound "Play" begins at clip time 0.
  t.Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("cullingMode", &Animator::cullingMode)
      .Field("leftFoot", &Animator::leftFoot)
      .Field("rightFoot", &Animator::rightFoot)
      .Field("leftHand", &Animator::leftHand)
      .Field("rightHand", &Animator::rightHand)
      .Method("SetTrigger", &Animator::BindSetTrigger)
      .Method("ResetTrigger", &Animator::BindResetTrigger)
      .Method("Play", &Animator::BindPlay);
}

void Animator::OnCreate() { EnsureBound(); }

void Animator::OnEnable() {
  // The parts may be out of date after a pause, so the first update after enabling skips the
  // culling test.
  poseNext_ = true;
  if (Engine* e = Engine::TryGet()) e->GetOrAddSystem<AnimatorSystem>().Register(this);
}

void Animator::OnDisable() {
  // Uses GetSystem rather than GetOrAddSystem, so switching off an animator does not create the
  // system just to leave it.
  if (Engine* e = Engine::TryGet())
    if (auto* sys = e->GetSystem<AnimatorSystem>()) sys->Unregister(this);
}

void Animator::OnDestroy() { OnDisable(); }

// ---------------------------------------------------------------------------------------------
// Binding and parameters.

void Animator::EnsureBound() const {
  // The raw pointer is compared on each call, which keeps the common case cheap. keepAlive_ shares
  // ownership of the bound controller, so bound_ stays valid after the public field is reassigned,
  // and a new controller cannot turn up at the same address and pass for the old one.
  const AnimatorController* c = controller.get();
  if (c == bound_) return;
  bound_ = c;
  keepAlive_ = controller.shared();
  values_.clear();
  ignoredTriggers_.clear();
  state_ = -1;
  stateTime_ = 0;
  // Just below zero, so that an event marked at time 0 fires in the first update.
  eventsDoneTo_ = -kEps;
  // If an event receiver causes the rebind, the new count makes FireEvents and AdvanceStates stop
  // before they touch the old controller's state again.
  ++epoch_;
  parts_.clear();
  renderers_.clear();
  partsResolved_ = false;
  poseNext_ = true;
  fadeFrom_.clear();
  fadeDone_ = c ? c->crossFade : 0;  // the default state starts in its own pose, no blend
  if (!c) return;
  values_.resize(c->parameters.size());
  ignoredTriggers_.resize(c->parameters.size());
  for (std::size_t i = 0; i < c->parameters.size(); ++i) {
    values_[i].f = c->parameters[i].defaultFloat;
    values_[i].i = c->parameters[i].defaultInt;
    values_[i].b = c->parameters[i].defaultBool;
  }
  // An out-of-range default is pulled to the nearest state. Without states state_ stays -1, the
  // value the other methods test for before indexing.
  if (!c->states.empty()) state_ = std::clamp(c->defaultState, 0, static_cast<int>(c->states.size()) - 1);
}

// Turns a name into an index into values_, or -1 after a warning when there is no controller, no
// such parameter or one of another type. Binding comes first so that the index belongs to the
// current controller. The setters do nothing on -1 and the getters return 0 or false.
int Animator::Param(std::string_view name, Type type, const char* what) const {
  EnsureBound();
  if (!bound_) {
    Log::Warning(std::string("Animator.") + what + ": '" + gameObject()->name + "' has no controller");
    return -1;
  }
  int i = bound_->FindParameter(name);
  if (i < 0) {
    Log::Warning(std::string("Animator.") + what + ": parameter '" + std::string(name) + "' does not exist in '" +
                 bound_->name + "'");
    return -1;
  }
  if (bound_->parameters[i].type != type) {
    Log::Warning(std::string("Animator.") + what + ": parameter '" + std::string(name) + "' is a " +
                 TypeName(bound_->parameters[i].type) + ", not a " + TypeName(type));
    return -1;
  }
  return i;
}

void Animator::SetTrigger(std::string_view name) {
  // Only raises the flag; the state changes when TakeTransition next runs.
  if (int i = Param(name, Type::Trigger, "SetTrigger"); i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = Param(name, Type::Trigger, "ResetTrigger"); i >= 0) values_[i].b = false;
}
bool Animator::GetTrigger(std::string_view name) const {
  int i = Param(name, Type::Trigger, "GetTrigger");
  return i >= 0 && values_[i].b;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Param(name, Type::Float, "SetFloat"); i >= 0) values_[i].f = value;
}
float Animator::GetFloat(std::string_view name) const {
  int i = Param(name, Type::Float, "GetFloat");
  return i >= 0 ? values_[i].f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = Param(name, Type::Int, "SetInteger"); i >= 0) values_[i].i = value;
}
int Animator::GetInteger(std::string_view name) const {
  int i = Param(name, Type::Int, "GetInteger");
  return i >= 0 ? values_[i].i : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Param(name, Type::Bool, "SetBool"); i >= 0) values_[i].b = value;
}
bool Animator::GetBool(std::string_view name) const {
  int i = Param(name, Type::Bool, "GetBool");
  return i >= 0 && values_[i].b;
}
bool Animator::HasParameter(std::string_view name) const {
  EnsureBound();
  // Accepts a parameter of whatever type and logs nothing, so it can be used to probe before
  // calling a setter.
  return bound_ && bound_->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------------------------------------
// States.

void Animator::Play(std::string_view stateName, float normalizedTime) {
  EnsureBound();
  if (!bound_) {
    Log::Warning("Animator.Play: '" + gameObject()->name + "' has no controller");
    return;
  }
  int s = bound_->FindState(stateName);
  if (s < 0) {
    Log::Warning("Animator.Play: state '" + std::string(stateName) + "' does not exist in '" + bound_->name + "'");
    return;
  }
  // Enters directly, without looking at transitions, triggers or canReenter. Negative times count
  // as 0; 0.5 in a 2 s clip enters at 1 s. The parts move at the next pose, not here.
  EnterState(s, std::max(0.0f, normalizedTime) * bound_->states[s].length);
}

bool Animator::IsInState(std::string_view stateName) const {
  EnsureBound();
  return state_ >= 0 && bound_->states[state_].name == stateName;
}

const std::string& Animator::GetCurrentStateName() const {
  EnsureBound();
  return state_ >= 0 ? bound_->states[state_].name : kNoState;
}

float Animator::GetNormalizedTime() const {
  EnsureBound();
  return state_ >= 0 ? static_cast<float>(stateTime_ / bound_->states[state_].length) : 0.0f;
}

// The common way into a state for Play, transitions and exitTo. Parameters and triggers are left
// as they are.
void Animator::EnterState(int state, double clipTime) {
  state_ = state;
  stateTime_ = clipTime;
  eventsDoneTo_ = clipTime - kEps;  // an event marked at the entry time fires
  ++epoch_;
  // The blend starts from the parts' actual transforms, so entering a state halfway through
  // another blend goes on from the half-blended pose without a jump. ResolveParts must come first
  // because fadeFrom_ is indexed like parts_.
  if (bound_->crossFade > 0 && !bound_->parts.empty()) {
    ResolveParts();
    fadeFrom_.resize(parts_.size());
    for (std::size_t i = 0; i < parts_.size(); ++i)
      if (const Transform* t = parts_[i].Get()) fadeFrom_[i] = {t->localPosition, t->localRotation, t->localScale};
    fadeDone_ = 0;
  }
}

// Needs a bound controller. The lookup is done once per binding, failures included, so children
// added or renamed later are not picked up until a controller change.
void Animator::ResolveParts() const {
  if (partsResolved_) return;
  partsResolved_ = true;
  parts_.assign(bound_->parts.size(), Ref<Transform>());
  for (std::size_t i = 0; i < bound_->parts.size(); ++i) {
    parts_[i] = transform()->Find(bound_->parts[i]);
    if (!parts_[i])
      Log::Warning("Animator: '" + gameObject()->name + "' has no part '" + bound_->parts[i] + "' that '" + bound_->name +
                   "' animates");
  }
  renderers_.clear();
  if (!bound_->parts.empty())
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) renderers_.emplace_back(r);
}

bool Animator::FigureDrawn(bool anythingDrawn) const {
  ResolveParts();
  // Tested before anythingDrawn, so a figure without renderers is posed even when nothing at all
  // was drawn.
  if (renderers_.empty()) return true;
  if (!anythingDrawn) return false;
  for (const Ref<MeshRenderer>& r : renderers_)
    if (const MeshRenderer* m = r.Get(); m && m->drawnLastFrame()) return true;
  return false;
}

// Leaves poseNext_ alone, so the next regular update may still be culled.
void Animator::WritePose() {
  EnsureBound();
  if (state_ >= 0) ApplyPose();
}

void Animator::ApplyPose() {
  const AnimatorController::State& st = bound_->states[state_];
  if (st.tracks.empty()) return;
  ResolveParts();
  // A looping 2 s clip at 5 s is sampled at 1 s; a clip that does not loop stays at its end.
  const double t = st.loop ? std::fmod(stateTime_, st.length) : std::min(stateTime_, st.length);
  // With a crossFade of 0.2 and 0.05 done, fade is 0.25 and the eased weight 0.25 × 0.25 × 2.5,
  // about 0.16. The size test rules out a blend when no start pose was captured since binding, as
  // fadeFrom_ is then empty.
  const float fade = bound_->crossFade > 0 && fadeDone_ < bound_->crossFade && fadeFrom_.size() == parts_.size()
                         ? static_cast<float>(fadeDone_ / bound_->crossFade)
                         : 1.0f;
  // Eased so a blend neither starts nor lands with a jerk.
  const float w = fade * fade * (3 - 2 * fade);
  for (const AnimatorController::Track& track : st.tracks) {
    Transform* part = parts_[static_cast<std::size_t>(track.part)].Get();
    // The part was not found or no longer exists; the other tracks still apply.
    if (!part) continue;
    const PartPose* from = w < 1 ? &fadeFrom_[static_cast<std::size_t>(track.part)] : nullptr;
    Vec3 v;
    Quat q;
    // Each channel is written only when the track yields a value for it, so an unkeyed channel
    // keeps what the transform already holds.
    if (track.SampleVector(AnimatorController::kPosition, t, &v))
      part->localPosition = from ? from->position + (v - from->position) * w : v;
    if (track.SampleRotation(t, &q)) part->localRotation = from ? math::Slerp(from->rotation, q, w) : q;
    if (track.SampleVector(AnimatorController::kScale, t, &v))
      part->localScale = from ? from->scale + (v - from->scale) * w : v;
  }
}

// The conditions are joined by "and"; a transition without conditions passes.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
  using Mode = AnimatorController::Condition::Mode;
  for (const auto& c : t.conditions) {
    const Value& v = values_[c.parameter];
    const bool isInt = bound_->parameters[c.parameter].type == Type::Int;
    // Greater and Less work on floats for both number types, so an int of 3 is greater than a
    // threshold of 2.5.
    const float x = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case Mode::Greater: ok = x > c.value; break;
      case Mode::Less: ok = x < c.value; break;
      case Mode::Equals: ok = v.i == static_cast<int>(c.value); break;
      case Mode::NotEquals: ok = v.i != static_cast<int>(c.value); break;
      case Mode::True: ok = v.b; break;
      case Mode::False: ok = !v.b; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Scans the transitions in controller order and enters the target of the first that fits. An empty
// from list matches every state, and a negative trigger means that the conditions alone decide.
void Animator::TakeTransition() {
  std::fill(ignoredTriggers_.begin(), ignoredTriggers_.end(), 0);
  const AnimatorController::Transition* taken = nullptr;
  for (const auto& t : bound_->transitions) {
    if (!t.from.empty() && std::find(t.from.begin(), t.from.end(), state_) == t.from.end()) continue;
    if (t.trigger >= 0 && !values_[t.trigger].b) continue;
    if (!ConditionsHold(t)) continue;
    if (t.to == state_ && !bound_->states[t.to].canReenter) {
      // Only noted here and cleared after the scan, so a later transition on the same trigger can
      // still be taken in this update.
      if (t.trigger >= 0) ignoredTriggers_[t.trigger] = 1;
      continue;
    }
    taken = &t;
    break;
  }
  // Requests for the playing state are used up, so they cannot fire by surprise once it is left.
  for (std::size_t i = 0; i < ignoredTriggers_.size(); ++i)
    if (ignoredTriggers_[i]) values_[i].b = false;
  if (!taken) return;
  // Just the trigger of the taken transition is used up; other raised triggers wait for a later
  // update.
  if (taken->trigger >= 0) values_[taken->trigger].b = false;
  EnterState(taken->to, 0);
}

void Animator::Advance(double dt, bool anythingDrawn) {
  AdvanceStates(dt);
  culled_ = false;
  // Event receivers ran inside AdvanceStates and may have disabled or begun destroying this
  // object, so this is checked again before posing.
  if (state_ < 0 || !isActiveAndEnabled() || gameObject()->IsDestroying()) return;
  if (bound_->states[state_].tracks.empty()) return;
  // FigureDrawn is asked last, as it may have to resolve the parts and walk the renderers.
  if (!poseNext_ && cullingMode == CullingMode::CullUpdateTransforms && !FigureDrawn(anythingDrawn)) {
    culled_ = true;
    return;
  }
  poseNext_ = false;
  ApplyPose();
}

void Animator::AdvanceStates(double dt) {
  EnsureBound();
  if (state_ < 0) return;
  TakeTransition();
  // Read after TakeTransition, so that the transition's own state entry does not look like an
  // outside change below.
  const unsigned startEpoch = epoch_;
  for (int changes = 0; changes < kMaxStateChangesPerUpdate; ++changes) {
    const AnimatorController::State& st = bound_->states[state_];
    double rate = static_cast<double>(speed) * st.speed;
    if (st.speedParameter >= 0) rate *= values_[st.speedParameter].f;
    // Clips never run backwards: a negative product stops the clip.
    if (!(rate > 0)) rate = 0;  // also catches NaN
    const double clipDelta = dt * rate;
    // The tolerance lets a clip end in the frame whose time sum falls a rounding error short of
    // its length.
    const bool ends = !st.loop && st.exitTo >= 0 && stateTime_ + clipDelta >= st.length - kEps;
    if (!ends) {
      AdvanceClip(clipDelta);
      return;
    }
    // The clip ends inside this frame: finish it, then spend the rest of the frame in exitTo.
    const double used = rate > 0 ? std::max(0.0, st.length - stateTime_) / rate : 0.0;
    // Runs exactly to the end so that events up to the last moment fire before the state is left.
    AdvanceClip(st.length - stateTime_);
    // Each earlier round of this loop added one to epoch_ through EnterState. Another value means
    // that an event changed the state or controller, so st may be stale and the rest of the frame
    // is given up.
    if (epoch_ != startEpoch + static_cast<unsigned>(changes) || !isActiveAndEnabled()) return;
    EnterState(st.exitTo, 0);
    // At 0.9 s of a 1 s clip with rate 2 and a frame of 0.25 s, the end takes 0.05 s and the next
    // state gets 0.2 s. The remainder is frame time, since the next state has its own rate.
    dt = std::max(0.0, dt - used);
  }
}

void Animator::AdvanceClip(double clipDelta) {
  // The blend runs on clip time, so a faster state blends faster and a stopped one holds its
  // blend.
  fadeDone_ += std::max(0.0, clipDelta);
  const double to = stateTime_ + std::max(0.0, clipDelta);
  stateTime_ = to;
  const AnimatorController::State& st = bound_->states[state_];
  // Clip time keeps growing on a held clip, but the event range stops at its length, so end events
  // do not repeat.
  const double fireTo = st.loop ? to : std::min(to, st.length);
  if (fireTo + kEps > eventsDoneTo_ && !st.events.empty()) {
    const double from = eventsDoneTo_;
    // Stored before the receivers run: if one calls Play, EnterState sets a new mark, which must
    // not be overwritten afterwards.
    eventsDoneTo_ = fireTo + kEps;
    FireEvents(from, fireTo);
  } else {
    eventsDoneTo_ = std::max(eventsDoneTo_, fireTo + kEps);
  }
}

bool Animator::FireEvents(double from, double to) {
  const AnimatorController::State& st = bound_->states[state_];
  const unsigned epoch = epoch_;
  double firstPass = 0, lastPass = 0;
  // A pass is one run through the loop. For a 2 s clip going from 1.9 to 2.3 the passes are 0 and
  // 1, and an event at 0.1 is due at 2.1. If more than 64 passes fit, the latest ones are kept.
  if (st.loop) {
    firstPass = std::max(0.0, std::floor(from / st.length));
    lastPass = std::floor((to + kEps) / st.length);
    firstPass = std::max(firstPass, lastPass - kMaxPassesPerUpdate + 1);
  }
  for (double pass = firstPass; pass <= lastPass; pass += 1) {
    for (const auto& event : st.events) {
      const double at = pass * st.length + event.time;
      // The lower bound already includes the tolerance of the previous update, so an event fired
      // slightly early then is not fired twice.
      if (at <= from || at > to + kEps) continue;
      SendEvent(event);
      // The receiver may have left this state, so the remaining events no longer apply.
      if (epoch_ != epoch || !isActiveAndEnabled()) return false;
    }
  }
  return true;
}

void Animator::SendEvent(const AnimatorController::AnimationEvent& event) {
  GameObject* go = gameObject();
  int received = 0;
  // By index: a receiver may add components (appended, not called) while we walk.
  const std::size_t count = go->components().size();
  // The count taken beforehand leaves out components added by a receiver; the second test guards
  // against the list getting shorter.
  for (std::size_t i = 0; i < count && i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    if (c->IsDestroying() || !c->type().FindMethod(event.function)) continue;
    // Only a call that reports success counts as received, so a component that has the method but
    // fails the call does not prevent the error below.
    if (c->type().Call(*c, event.function, event.argument)) ++received;
  }
  if (received == 0) {
    Log::Error("AnimationEvent '" + event.function + "' of state '" + bound_->states[state_].name + "' in '" +
               bound_->name + "' has no receiver on '" + go->name + "'");
  }
}

// ---------------------------------------------------------------------------------------------
// Inverse kinematics.

void Animator::RunIKPass() {
  // The order must match AvatarIKGoal, because the accessors use the enum value as the index into
  // goals_.
  const Ref<Transform>* bones[4] = {&leftFoot, &rightFoot, &leftHand, &rightHand};
  Transform* self = transform();
  for (int i = 0; i < 4; ++i) {
    Transform* bone = bones[i]->Get();
    if (!bone) bone = self;
    goals_[i] = IKGoal{bone->position(), bone->rotation(), 0, 0};
  }
  lookAt_ = LookAt{};
  inIKPass_ = true;
  ++ikPasses_;
  GameObject* go = gameObject();
  const std::size_t count = go->components().size();
  for (std::size_t i = 0; i < count && i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    if (c->IsDestroying() || !c->type().hasAnimatorIK || !c->enabled()) continue;
    c->OnAnimatorIK(0);
    // A component may switch this animator off; the remaining ones are then not called, but the
    // pass is still closed below.
    if (!isActiveAndEnabled()) break;
  }
  inIKPass_ = false;
}

bool Animator::CheckIKPass(const char* what) const {
  if (inIKPass_) return true;
  Log::Warning(std::string("Animator.") + what + " is only valid inside OnAnimatorIK");
  return false;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) {
  if (CheckIKPass("SetIKPosition")) goals_[Index(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& rotation) {
  if (CheckIKPass("SetIKRotation")) goals_[Index(goal)].rotation = rotation;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  // Weights are limited to 0 to 1, so 1.5 is stored as 1.
  if (CheckIKPass("SetIKPositionWeight")) goals_[Index(goal)].positionWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  if (CheckIKPass("SetIKRotationWeight")) goals_[Index(goal)].rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetLookAtPosition(const Vec3& position) {
  if (CheckIKPass("SetLookAtPosition")) lookAt_.position = position;
}
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
  if (!CheckIKPass("SetLookAtWeight")) return;
  auto c = [](float w) { return std::clamp(w, 0.0f, 1.0f); };
  // The position is carried over, so it and the weights can be set in either order within a pass.
  lookAt_ = LookAt{lookAt_.position, c(weight), c(bodyWeight), c(headWeight), c(eyesWeight), c(clampWeight)};
}

}  // namespace fw
