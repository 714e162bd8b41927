// Fuzzes animator controller files (data/animators/*.json) through AnimatorController::LoadFile,
// then plays each accepted controller: an Animator on a probe object gets every trigger and bool
// set and runs two seconds of frames, with the probe receiving every animation event. Any file must
// be refused with a message, or give a controller whose indices all point at what they name
// (states, parameters of the right type) with positive finite clip lengths and events in time
// order; playing it must stay in a declared state with finite clip time.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeInfo.h"
#include "fuzz/FuzzSupport.h"

namespace fuzzanim {

// Receives animation events by the names the seeds use; counts them.
class EventProbe : public fw::Component {
 public:
  FW_COMPONENT(EventProbe)
  int calls = 0;
  void Tick() { ++calls; }
  void TickInt(int) { ++calls; }
  void TickText(const std::string&) { ++calls; }
  static void Describe(fw::TypeBuilder<EventProbe>& t) {
    t.Field("calls", &EventProbe::calls).Method("Tick", &EventProbe::Tick).Method("TickInt", &EventProbe::TickInt);
    t.Method("TickText", &EventProbe::TickText);
  }
};
FW_REGISTER_COMPONENT(EventProbe)

void Fail(const std::string& what) { fuzz::Fail("fuzz_animator", what); }

void CheckController(const fw::AnimatorController& c) {
  using Type = fw::AnimatorController::ParamType;
  const int states = static_cast<int>(c.states.size());
  const int params = static_cast<int>(c.parameters.size());
  auto isParam = [&](int index, Type type) { return index >= 0 && index < params && c.parameters[index].type == type; };
  if (states == 0 || c.defaultState < 0 || c.defaultState >= states) Fail("the default state is not a state");
  for (const auto& s : c.states) {
    if (!(s.length > 0) || !std::isfinite(s.length)) Fail("state " + s.name + " has length " + std::to_string(s.length));
    if (!(s.speed >= 0) || !std::isfinite(s.speed)) Fail("state " + s.name + " has speed " + std::to_string(s.speed));
    if (s.speedParameter != -1 && !isParam(s.speedParameter, Type::Float)) Fail("a speed parameter is not a float");
    if (s.exitTo != -1 && (s.exitTo < 0 || s.exitTo >= states)) Fail("exitTo is not a state");
    if (s.exitTo != -1 && s.loop) Fail("a looping state has exitTo");
    for (std::size_t e = 1; e < s.events.size(); ++e)
      if (s.events[e - 1].time > s.events[e].time) Fail("events of " + s.name + " are not in time order");
    for (const auto& e : s.events)
      if (!std::isfinite(e.time)) Fail("an event time is not finite");
  }
  for (const auto& t : c.transitions) {
    if (t.to < 0 || t.to >= states) Fail("a transition goes to no state");
    if (t.trigger != -1 && !isParam(t.trigger, Type::Trigger)) Fail("a transition trigger is not a trigger");
    for (int from : t.from)
      if (from < 0 || from >= states) Fail("a transition comes from no state");
    for (const auto& k : t.conditions) {
      if (k.parameter < 0 || k.parameter >= params) Fail("a condition names no parameter");
      if (!std::isfinite(k.value)) Fail("a condition value is not finite");
    }
  }
}

}  // namespace fuzzanim

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fw::Log::SetConsoleLevel(fw::LogLevel::Error);
  fuzz::ScratchFolder("animator");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzz::ScratchRoot() / "fuzz.json";
  fuzz::WriteFile(file, data, size);
  std::string error;
  std::shared_ptr<fw::AnimatorController> controller = fw::AnimatorController::LoadFile(file, &error);
  if (!controller) {
    if (error.empty()) fuzzanim::Fail("a refused controller has no message");
    return 0;
  }
  fuzzanim::CheckController(*controller);

  fw::Engine engine;
  fw::GameObject* go = fw::CreateGameObject("Animated");
  go->AddComponent<fuzzanim::EventProbe>();
  auto* animator = go->AddComponent<fw::Animator>();
  animator->controller = fw::Asset<fw::AnimatorController>(controller, "animators/fuzz");
  for (const auto& p : controller->parameters) {
    if (p.type == fw::AnimatorController::ParamType::Trigger) animator->SetTrigger(p.name);
    if (p.type == fw::AnimatorController::ParamType::Bool) animator->SetBool(p.name, true);
  }
  for (int frame = 0; frame < 120; ++frame) {
    engine.Step();
    if (controller->FindState(animator->GetCurrentStateName()) < 0) fuzzanim::Fail("the animator left the declared states");
    if (!std::isfinite(animator->stateTime())) fuzzanim::Fail("the clip time is not finite");
    if (frame == 60) {
      for (const auto& s : controller->states) animator->Play(s.name, 0.5f);
    }
  }
  return 0;
}
