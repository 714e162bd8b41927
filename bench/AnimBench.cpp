// Anim/BusyFrame: one steady frame of a busy menu-and-battle scene: 200 running tweens (UI tween
// components and tween-library tweens and sequences), 20 animators that switch states, fire events
// and run an IK pass, and 30 labels whose text changes every frame. Reports heap allocations per
// steady-state frame, which must be 0.
//
// Allocations are counted by the counting operator new the fourwalls-bench executable links
// (tests/support/CountingNew.h), read around each measured frame.
//
// The labels are 30 stand-in components that format a number into a std::string each frame, since
// the UI kit's Label did not exist when this was written; swap in engine/ui/Label once it does.
#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Tween.h"
#include "engine/anim/TweenPosition.h"
#include "engine/anim/TweenRotation.h"
#include "engine/anim/TweenScale.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "tests/support/CountingNew.h"

namespace {

// A label stand-in: a counter shown as text.
class BenchLabel : public fw::Component {
 public:
  FW_COMPONENT(BenchLabel)
  std::string text;
  int value = 0;
  void OnCreate() override { text.reserve(32); }
  void OnUpdate() override {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value += 7);
    (void)ec;
    text.assign("Coins: ");
    text.append(buf, end);
  }
};
FW_REGISTER_COMPONENT(BenchLabel)

// Drives an animator the way a mob does: a trigger now and then, events back, an IK goal.
class BenchMob : public fw::Component {
 public:
  FW_COMPONENT(BenchMob)
  int frame = 0;
  int events = 0;
  void OnUpdate() override {
    auto* a = GetComponent<fw::Animator>();
    if (++frame % 20 == 0) a->SetTrigger((frame / 20) % 2 ? "Run" : "Hit");
    a->SetFloat("speedRun", 1.0f + static_cast<float>(frame % 10) * 0.05f);
  }
  void Step() { ++events; }
  void Strike(int) { ++events; }
  void OnAnimatorIK(int) override {
    auto* a = GetComponent<fw::Animator>();
    a->SetLookAtPosition(transform()->position() + fw::Vec3(0, 1.5f, 3));
    a->SetLookAtWeight(1, 0.2f, 0.8f);
    a->SetIKPosition(fw::AvatarIKGoal::LeftFoot, transform()->position());
    a->SetIKPositionWeight(fw::AvatarIKGoal::LeftFoot, 1);
  }
  static void Describe(fw::TypeBuilder<BenchMob>& t) {
    t.Method("Step", &BenchMob::Step).Method("Strike", &BenchMob::Strike);
  }
};
FW_REGISTER_COMPONENT(BenchMob)

constexpr const char* kController = R"({
  "defaultState": "Run",
  "ikPass": true,
  "parameters": [{"name": "speedRun", "type": "float", "default": 1}],
  "states": [
    {"name": "Run", "length": 0.3, "loop": true, "speedParameter": "speedRun",
     "events": [{"time": 0.1, "function": "Step"}, {"time": 0.25, "function": "Step"}]},
    {"name": "Hit", "length": 0.25, "exitTo": "Run", "canReenter": true,
     "events": [{"time": 0.2, "function": "Strike", "argument": 1}]}
  ],
  "transitions": [{"trigger": "Run", "to": "Run"}, {"trigger": "Hit", "to": "Hit"}]
})";

void BuildScene() {
  std::string error;
  auto controller = fw::AnimatorController::FromJson(fw::Json::parse(kController), "bench_mob", &error);
  fw::Resources::Put<fw::AnimatorController>("animators/bench_mob", controller);
  const auto asset = fw::Resources::Load<fw::AnimatorController>("animators/bench_mob");

  for (int i = 0; i < 20; ++i) {
    fw::GameObject* mob = fw::CreateGameObject("Mob");
    mob->transform()->localPosition = {static_cast<float>(i), 0, 0};
    mob->AddComponent<BenchMob>();
    mob->AddComponent<fw::Animator>()->controller = asset;
  }
  for (int i = 0; i < 30; ++i) fw::CreateGameObject("Label")->AddComponent<BenchLabel>();

  // 100 UI tween components, a third of each kind, looping or ping-ponging.
  for (int i = 0; i < 100; ++i) {
    fw::GameObject* go = fw::CreateGameObject("Widget");
    go->SetActive(false);
    fw::Tweener* t = nullptr;
    switch (i % 3) {
      case 0: {
        auto* p = go->AddComponent<fw::TweenPosition>();
        p->to = {0, 50, 0};
        t = p;
        break;
      }
      case 1: {
        auto* r = go->AddComponent<fw::TweenRotation>();
        r->to = {0, 0, 359};
        r->quaternionLerp = i % 2 == 0;
        t = r;
        break;
      }
      default: {
        auto* s = go->AddComponent<fw::TweenScale>();
        s->to = {1.2f, 1.2f, 1.2f};
        t = s;
        break;
      }
    }
    t->style = i % 2 ? fw::Tweener::Style::Loop : fw::Tweener::Style::PingPong;
    t->duration = 0.5f + static_cast<float>(i % 7) * 0.1f;
    t->easing = fw::Ease::InOutSine;
    go->SetActive(true);
  }

  // 100 library tweens: 90 endless tweens and 10 endless sequences of a tween and a callback.
  for (int i = 0; i < 90; ++i) {
    fw::Transform* tr = fw::CreateGameObject("Prop")->transform();
    const float d = 0.4f + static_cast<float>(i % 5) * 0.15f;
    switch (i % 3) {
      case 0: fw::tween::LocalMove(tr, {0, 2, 0}, d).SetLoops(-1, fw::tween::LoopType::Yoyo); break;
      case 1: fw::tween::LocalRotate(tr, {0, 180, 0}, d).SetLoops(-1).SetEase(fw::Ease::Linear); break;
      default: fw::tween::Scale(tr, 1.5f, d).SetLoops(-1, fw::tween::LoopType::Yoyo); break;
    }
  }
  for (int i = 0; i < 10; ++i) {
    fw::Transform* tr = fw::CreateGameObject("Chest")->transform();
    static int calls = 0;
    fw::tween::NewSequence()
        .Append(fw::tween::LocalMove(tr, {0, 1, 0}, 0.3f))
        .AppendInterval(0.2f)
        .AppendCallback([] { ++calls; })
        .SetLoops(-1);
  }
}

void Anim_BusyFrame(benchmark::State& state) {
  fw::Engine engine;
  BuildScene();
  // Warm-up: every state, transition, event and loop path has run once, so buffers have grown.
  engine.RunFrames(240);

  long long allocations = 0;
  long long frames = 0;
  for (auto _ : state) {
    const long long before = fw::test::HeapAllocations();
    engine.Step();
    allocations += fw::test::HeapAllocations() - before;
    ++frames;
  }
  state.counters["allocsPerFrame"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
  state.counters["tweens"] = static_cast<double>(fw::tween::ActiveCount() + 100);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Anim_BusyFrame)->Name("Anim/BusyFrame");

}  // namespace
