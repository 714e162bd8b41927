// Animator: triggers and transitions, animation events and their timing, clip ends, IK pass.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

// Receives animation events and records them with the frame they arrived in.
class EventSink : public Component {
 public:
  FW_COMPONENT(EventSink)
  struct Call {
    // The method's name, followed by a colon and the argument if there is one, as in Damage:3.
    // Count and FirstFrame compare the whole text.
    std::string what;
    std::int64_t frame;
  };
  std::vector<Call> calls;
  Ref<Animator> playOnHit;  // when set, EnemyHit jumps this animator to "Idle"

  void EnemyHit() {
    // Recorded before Play, so the hit is counted even though the jump ends the state that sent
    // it.
    calls.push_back({"EnemyHit", Time::frameCount()});
    if (playOnHit) playOnHit->Play("Idle");
  }
  void Enter() { calls.push_back({"Enter", Time::frameCount()}); }
  void End() { calls.push_back({"End", Time::frameCount()}); }
  void PrintEvent(const std::string& s) { calls.push_back({"PrintEvent:" + s, Time::frameCount()}); }
  void Damage(int amount) { calls.push_back({"Damage:" + std::to_string(amount), Time::frameCount()}); }
  int Count(const std::string& what) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& c : calls) n += c.what == what;
    return n;
  }
  // Calls are appended as they arrive, so the first match is the earliest. The -1 for an event
  // that never came sorts before real frames, so check Count as well when comparing two results.
  std::int64_t FirstFrame(const std::string& what) const {
    for (const auto& c : calls)
      if (c.what == what) return c.frame;
    return -1;
  }
  // Events reach only methods registered here, under exactly the names the controllers give as
  // "function".
  static void Describe(TypeBuilder<EventSink>& t) {
    t.Method("EnemyHit", &EventSink::EnemyHit)
        .Method("Enter", &EventSink::Enter)
        .Method("End", &EventSink::End)
        .Method("PrintEvent", &EventSink::PrintEvent)
        .Method("Damage", &EventSink::Damage);
  }
};
FW_REGISTER_COMPONENT(EventSink)

// A second receiver that only knows one of the events.
class OtherSink : public Component {
 public:
  FW_COMPONENT(OtherSink)
  int hits = 0;
  void EnemyHit() { ++hits; }
  // Registered under the same name as EventSink's method, so one event has two receivers on an
  // object that holds both.
  static void Describe(TypeBuilder<OtherSink>& t) { t.Method("EnemyHit", &OtherSink::EnemyHit); }
};
FW_REGISTER_COMPONENT(OtherSink)

// Sets IK goals in the IK pass, the way the foot-placement and look-at components do.
class IKUser : public Component {
 public:
  FW_COMPONENT(IKUser)
  std::vector<int> layers;
  Vec3 seenLeftFootGoal{0, 0, 0};
  bool setGoals = true;
  void OnAnimatorIK(int layer) override {
    layers.push_back(layer);
    auto* a = GetComponent<Animator>();
    // Read before any setter runs, so it shows the value the pass began with.
    seenLeftFootGoal = a->GetIKPosition(AvatarIKGoal::LeftFoot);
    // The layer and the starting goal are recorded either way; with setGoals off, a pass runs in
    // which nothing is set.
    if (!setGoals) return;
    a->SetIKPosition(AvatarIKGoal::RightFoot, {1, 0, 2});
    a->SetIKPositionWeight(AvatarIKGoal::RightFoot, 1);
    a->SetIKRotationWeight(AvatarIKGoal::RightFoot, 0.25f);
    a->SetLookAtPosition({0, 1.5f, 5});
    // The weights differ so that a swapped argument shows: the test reads 0.8 back as the head
    // weight and 0.3 as the clamp weight.
    a->SetLookAtWeight(1, 0.2f, 0.8f, 0.5f, 0.3f);
  }
};
FW_REGISTER_COMPONENT(IKUser)

// Idle loops; Run loops with an entry event; Hit plays once, strikes at 0.5 and returns to Idle;
// Fight re-enters on every request; Die holds its last frame.
constexpr const char* kMobController = R"({
  "defaultState": "Idle",
  "parameters": [{"name": "speedIdle", "type": "float", "default": 1},
                 {"name": "grounded", "type": "bool"}],
  "states": [
    {"name": "Idle", "length": 1, "loop": true, "speedParameter": "speedIdle",
     "events": [{"time": 0.5, "function": "EnemyHit"}]},
    {"name": "Run", "length": 0.5, "loop": true, "events": [{"time": 0, "function": "Enter"}]},
    {"name": "Hit", "length": 1, "exitTo": "Idle",
     "events": [{"time": 0, "function": "Enter"}, {"time": 0.5, "function": "EnemyHit"},
                {"time": 1, "function": "End"}]},
    {"name": "Fight", "length": 2, "loop": true, "canReenter": true, "events": [{"time": 0, "function": "Enter"}]},
    {"name": "Die", "length": 0.5, "events": [{"time": 0.25, "function": "PrintEvent", "argument": "dying"},
                                              {"time": 0.5, "function": "Damage", "argument": 3}]},
    {"name": "Land", "length": 1, "loop": true}
  ],
  "transitions": [
    {"trigger": "Run", "to": "Run"},
    {"trigger": "Hit", "to": "Hit", "from": ["Run"]},
    {"trigger": "Fight", "to": "Fight"},
    {"trigger": "Die", "to": "Die"},
    {"to": "Land", "from": ["Run"], "conditions": [{"parameter": "grounded", "mode": "true"}]}
  ]
})";

// Stores the mob controller before each test. Tests build an animator with MakeMob, drive it by
// frames and read the received events from sink.
class AnimatorTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PutController("animators/test_mob", kMobController);
  }

  static Asset<AnimatorController> PutController(const std::string& path, const char* json) {
    std::string error;
    auto c = AnimatorController::FromJson(Json::parse(json), path, &error);
    // EXPECT, because ASSERT returns without a value and would not compile in a function that
    // returns an Asset.
    EXPECT_TRUE(c) << error;
    Resources::Put<AnimatorController>(path, c);
    return Resources::Load<AnimatorController>(path);
  }

  // The controller must have been stored under its path before this call. The new object's
  // EventSink replaces the one in sink.
  Animator* MakeMob(const std::string& controllerPath = "animators/test_mob") {
    GameObject* go = CreateGameObject("Mob");
    sink = go->AddComponent<EventSink>();
    auto* a = go->AddComponent<Animator>();
    a->controller = Resources::Load<AnimatorController>(controllerPath);
    return a;
  }

  // Null until MakeMob runs; a test that builds its object another way must fetch its own
  // EventSink.
  EventSink* sink = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithDefaultParameters) {
  Animator* a = MakeMob();
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(a->GetFloat("speedIdle"), 1.0f);
  EXPECT_FALSE(a->GetBool("grounded"));
  // 30 frames are 0.5 s of the 1 s Idle clip at speed 1, hence half.
  Frames(30);
  EXPECT_NEAR(a->GetNormalizedTime(), 0.5, 1e-5);
}

TEST_F(AnimatorTest, ATriggerEntersItsStateOnceAndIsUsedUp) {
  Animator* a = MakeMob();
  a->SetTrigger("Run");
  EXPECT_TRUE(a->IsInState("Idle")) << "triggers are taken in the animator update, not at once";
  Frames(1);
  EXPECT_TRUE(a->IsInState("Run"));
  EXPECT_FALSE(a->GetTrigger("Run"));
  // Run marks Enter at time 0, so it fires in the same update that enters the state.
  EXPECT_EQ(sink->Count("Enter"), 1);
  Frames(10);
  EXPECT_TRUE(a->IsInState("Run"));
  // Run has played 11 frames, 0.18 s of its 0.5 s, so time 0 has not come round again.
  EXPECT_EQ(sink->Count("Enter"), 1) << "the looping Run clip has not wrapped yet";
}

TEST_F(AnimatorTest, RequestingThePlayingStateDoesNotRestartIt) {
  Animator* a = MakeMob();
  a->SetTrigger("Run");
  Frames(12);
  const double before = a->stateTime();
  a->SetTrigger("Run");
  Frames(1);
  EXPECT_TRUE(a->IsInState("Run"));
  // A restart would leave the state time at a single frame instead of 13.
  EXPECT_NEAR(a->stateTime(), before + 1.0 / 60, 1e-9) << "no restart";
  EXPECT_EQ(sink->Count("Enter"), 1);
  EXPECT_FALSE(a->GetTrigger("Run")) << "the ignored request must not wait to fire later";
}

TEST_F(AnimatorTest, AStateThatCanReenterRestartsOnEveryRequest) {
  Animator* a = MakeMob();
  a->SetTrigger("Fight");
  Frames(12);
  a->SetTrigger("Fight");
  Frames(1);
  // The restart sets the time to 0 and the same update advances it by one frame. Without
  // "canReenter" it would be 13 frames.
  EXPECT_NEAR(a->stateTime(), 1.0 / 60, 1e-9);
  EXPECT_EQ(sink->Count("Enter"), 2);
}

TEST_F(AnimatorTest, ATriggerFromListedStatesWaitsUntilOneOfThemPlays) {
  Animator* a = MakeMob();
  a->SetTrigger("Hit");  // Hit is only reachable from Run
  Frames(3);
  EXPECT_TRUE(a->IsInState("Idle"));
  EXPECT_TRUE(a->GetTrigger("Hit"));
  a->SetTrigger("Run");
  // The first update takes Run, and Hit has to wait for the next, when Run is the playing state.
  Frames(1);
  EXPECT_TRUE(a->IsInState("Run"));
  Frames(1);
  EXPECT_TRUE(a->IsInState("Hit")) << "the waiting trigger is taken once its source state plays";

  // The Run transition has no "from" list, so it is taken from Hit as from any other state.
  a->SetTrigger("Run");
  Frames(1);
  a->SetTrigger("Hit");
  // Withdrawn before an update could take it, although Run, its source state, is about to play.
  a->ResetTrigger("Hit");
  Frames(2);
  EXPECT_TRUE(a->IsInState("Run"));
}

TEST_F(AnimatorTest, ConditionTransitionsFollowParameters) {
  Animator* a = MakeMob();
  a->SetTrigger("Run");
  // With "grounded" still false, the transition to Land is not taken on the second frame.
  Frames(2);
  EXPECT_TRUE(a->IsInState("Run"));
  // Land's transition names no trigger; the condition alone is enough at the next update.
  a->SetBool("grounded", true);
  Frames(1);
  EXPECT_TRUE(a->IsInState("Land"));
}

TEST_F(AnimatorTest, UnknownParametersAndStatesWarnAndChangeNothing) {
  Animator* a = MakeMob();
  LogCapture cap;
  a->SetTrigger("Jump");
  a->SetFloat("grounded", 2.0f);  // a bool, not a float
  a->Play("Nowhere");
  Frames(1);
  EXPECT_TRUE(cap.Contains("parameter 'Jump' does not exist in 'animators/test_mob'"));
  EXPECT_TRUE(cap.Contains("parameter 'grounded' is a bool, not a float"));
  EXPECT_TRUE(cap.Contains("state 'Nowhere' does not exist"));
  EXPECT_TRUE(a->IsInState("Idle"));
  // The refused SetFloat must not have been turned into true.
  EXPECT_FALSE(a->GetBool("grounded"));
}

// The event sits at 0.5 s of the clip, so at 60 frames a second it falls in frame 30 /
// (animatorSpeed * speedIdle). At three quarters speed that is 30 / 0.75 = 40; with both at a half
// it is 30 / 0.25 = 120.
struct EventTiming {
  const char* name;
  float animatorSpeed;
  float speedIdle;  // the Idle state's speed parameter
  std::int64_t expectedFrame;
};

void PrintTo(const EventTiming& c, std::ostream* os) { *os << c.name; }

// AnimatorTest already derives from googletest's Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AnimatorEventTiming : public AnimatorTest, public ::testing::WithParamInterface<EventTiming> {};

TEST_P(AnimatorEventTiming, EventsFireAtTheirMarkedTimeScaledBySpeed) {
  const EventTiming& c = GetParam();
  Animator* a = MakeMob();
  // Both speeds are set before the first frame, so the whole run goes at one rate.
  a->speed = c.animatorSpeed;
  a->SetFloat("speedIdle", c.speedIdle);
  // Idle marks EnemyHit at 0.5 s of its clip.
  engine().RunFrames(static_cast<int>(c.expectedFrame - 1));
  EXPECT_EQ(sink->Count("EnemyHit"), 0) << "one frame early";
  Frames(1);
  EXPECT_EQ(sink->Count("EnemyHit"), 1);
  // The mob exists from the first frame the test runs, so the number of frames run equals the
  // recorded frame number.
  EXPECT_EQ(sink->FirstFrame("EnemyHit"), c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AnimatorEventTiming,
                         ::testing::Values(EventTiming{"Normal", 1, 1, 30}, EventTiming{"AnimatorTwice", 2, 1, 15},
                                           EventTiming{"AnimatorThreeQuarters", 0.75f, 1, 40},
                                           EventTiming{"ParameterTwice", 1, 2, 15},
                                           EventTiming{"BothHalf", 0.5f, 0.5f, 120}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(AnimatorTest, ALoopingClipFiresItsEventsOncePerLoop) {
  MakeMob();
  // The event falls at 0.5, 1.5 and 2.5 s, which makes three.
  Seconds(3.0);  // Idle: 1 s loops, event at 0.5
  EXPECT_EQ(sink->Count("EnemyHit"), 3);
}

TEST_F(AnimatorTest, EventsFollowGameTime) {
  MakeMob();
  Time::SetTimeScale(0);
  // Frames go by but game time stands still, so these 60 leave the clip at 0.
  Frames(60);
  EXPECT_EQ(sink->Count("EnemyHit"), 0);
  Time::SetTimeScale(1);
  // The count starts from the frozen time, so it takes the full 30 frames to reach the mark at 0.5
  // s.
  Frames(30);
  EXPECT_EQ(sink->Count("EnemyHit"), 1);
}

TEST_F(AnimatorTest, AnEventCallsTheNamedMethodOnEveryComponentThatHasIt) {
  Animator* a = MakeMob();
  auto* other = a->gameObject()->AddComponent<OtherSink>();
  Frames(30);
  EXPECT_EQ(sink->Count("EnemyHit"), 1);
  EXPECT_EQ(other->hits, 1);
  EXPECT_EQ(sink->Count("End"), 0) << "only the marked method is called";
}

TEST_F(AnimatorTest, EventsPassTheirArgument) {
  Animator* a = MakeMob();
  a->SetTrigger("Die");
  // Die marks its events at 0.25 s and 0.5 s, so one second covers both. The string argument goes
  // to PrintEvent and the number to Damage.
  Seconds(1.0);
  EXPECT_EQ(sink->Count("PrintEvent:dying"), 1);
  EXPECT_EQ(sink->Count("Damage:3"), 1);
  EXPECT_LT(sink->FirstFrame("PrintEvent:dying"), sink->FirstFrame("Damage:3"));
}

TEST_F(AnimatorTest, AnEventWithoutReceiverIsReported) {
  // Built by hand because MakeMob would add an EventSink, and with it a receiver.
  GameObject* go = CreateGameObject("Bare");
  auto* a = go->AddComponent<Animator>();
  a->controller = Resources::Load<AnimatorController>("animators/test_mob");
  LogCapture cap;
  Frames(30);
  EXPECT_TRUE(cap.Contains("AnimationEvent 'EnemyHit' of state 'Idle'"));
  EXPECT_TRUE(cap.Contains("has no receiver on 'Bare'"));
}

TEST_F(AnimatorTest, ANonLoopingClipExitsAtItsEndAfterItsLastEvent) {
  Animator* a = MakeMob();
  // Hit can be entered only from Run, so the test goes there first.
  a->SetTrigger("Run");
  Frames(1);
  a->SetTrigger("Hit");
  Frames(1);  // frame 2: Hit entered and advanced 1/60
  ASSERT_TRUE(a->IsInState("Hit"));
  // 59 frames in Hit are 0.983 s, just short of the clip's end.
  Frames(58);
  EXPECT_TRUE(a->IsInState("Hit"));
  EXPECT_EQ(sink->Count("End"), 0);
  Frames(1);  // clip time reaches 1.0
  EXPECT_EQ(sink->Count("End"), 1) << "the event marked at the clip's end fires before it leaves";
  EXPECT_TRUE(a->IsInState("Idle"));
  EXPECT_EQ(sink->Count("EnemyHit"), 1) << "Hit's own strike, not yet Idle's";
  Frames(30);
  EXPECT_EQ(sink->Count("EnemyHit"), 2) << "Idle started at the clip's end and strikes 0.5 s later";
}

TEST_F(AnimatorTest, ANonLoopingClipWithoutExitHoldsAndFiresOnce) {
  Animator* a = MakeMob();
  a->SetTrigger("Die");
  // Four times Die's 0.5 s length, so an event that repeated would be counted more than once.
  Seconds(2.0);
  EXPECT_TRUE(a->IsInState("Die"));
  // The state time runs on after the end, here to about 2.0 / 0.5 = 4, while the state holds its
  // last frame.
  EXPECT_GT(a->GetNormalizedTime(), 1.0f);
  EXPECT_EQ(sink->Count("Damage:3"), 1);
}

TEST_F(AnimatorTest, AnEventThatChangesTheStateEndsTheOldStatesEvents) {
  Animator* a = MakeMob();
  sink->playOnHit = a;
  a->SetTrigger("Run");
  Frames(1);
  a->SetTrigger("Hit");
  Frames(1);
  // Jump to near Hit's end so EnemyHit (0.5) and End (1.0) would both fall in one long frame.
  a->Play("Hit", 0.4f);
  // The time goes from 0.4 to 1.1 in one step and passes both marks. A count of 1 also shows that
  // Idle doesn't play out the remaining 0.6 s, which would reach its own EnemyHit at 0.5.
  engine().Step(0.7);
  EXPECT_EQ(sink->Count("EnemyHit"), 1);
  EXPECT_EQ(sink->Count("End"), 0) << "EnemyHit switched to Idle; Hit's later events are gone";
  EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, DisablingFreezesAndEnablingContinues) {
  Animator* a = MakeMob();
  Frames(20);
  a->SetEnabled(false);
  Frames(40);
  EXPECT_EQ(sink->Count("EnemyHit"), 0);
  // Only the 20 frames before disabling count; the 40 after it add nothing.
  EXPECT_NEAR(a->stateTime(), 20.0 / 60, 1e-9);
  a->SetEnabled(true);
  // 20 + 10 frames make the 0.5 s at which Idle marks its event.
  Frames(10);
  EXPECT_EQ(sink->Count("EnemyHit"), 1);
}

constexpr const char* kIKController = R"({
  "ikPass": true,
  "states": [{"name": "Walk", "length": 1, "loop": true}]
})";

TEST_F(AnimatorTest, TheIKPassRunsAfterEachUpdateAndKeepsWhatWasSet) {
  PutController("animators/test_ik", kIKController);
  Animator* a = MakeMob("animators/test_ik");
  // A child of the animator's object, so it moves along when that object is placed at x = 3 below.
  GameObject* foot = CreateGameObject("LeftFoot", a->gameObject());
  foot->transform()->localPosition = {-0.2f, 0.1f, 0};
  a->leftFoot = foot->transform();
  auto* ik = a->gameObject()->AddComponent<IKUser>();
  a->transform()->SetPosition({3, 0, 0});

  Frames(2);
  // One call in each of the two frames, both for layer 0.
  EXPECT_EQ(ik->layers, (std::vector<int>{0, 0}));
  EXPECT_EQ(a->ikPassCount(), 2);
  EXPECT_FALSE(a->inIKPass());
  // Goals are in world space: the object's 3 plus the foot's local -0.2 gives 2.8.
  EXPECT_NEAR(ik->seenLeftFootGoal.x, 2.8f, 1e-5) << "a goal starts at its bone";
  const auto& right = a->ikGoal(AvatarIKGoal::RightFoot);
  EXPECT_EQ(right.position, Vec3(1, 0, 2));
  EXPECT_FLOAT_EQ(right.positionWeight, 1);
  EXPECT_FLOAT_EQ(right.rotationWeight, 0.25f);
  EXPECT_EQ(a->ikGoal(AvatarIKGoal::LeftHand).position, Vec3(3, 0, 0)) << "no bone: the animator's object";
  EXPECT_EQ(a->lookAt().position, Vec3(0, 1.5f, 5));
  EXPECT_FLOAT_EQ(a->lookAt().headWeight, 0.8f);
  EXPECT_FLOAT_EQ(a->lookAt().clampWeight, 0.3f);

  // The component still gets its pass but sets nothing, so a weight other than 0 could only be
  // left over from the frame before.
  ik->setGoals = false;
  Frames(1);
  EXPECT_FLOAT_EQ(a->ikGoal(AvatarIKGoal::RightFoot).positionWeight, 0) << "weights start at 0 in every pass";
  EXPECT_FLOAT_EQ(a->lookAt().weight, 0);
}

TEST_F(AnimatorTest, IKSettersOutsideThePassAreRefused) {
  PutController("animators/test_ik", kIKController);
  Animator* a = MakeMob("animators/test_ik");
  LogCapture cap;
  // No frame has run, so this call comes from outside a pass. It is logged and leaves the weight
  // at 0.
  a->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
  EXPECT_TRUE(cap.Contains("only valid inside OnAnimatorIK"));
  EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 0);
}

TEST_F(AnimatorTest, NoIKPassUnlessTheControllerAsks) {
  Animator* a = MakeMob();
  auto* ik = a->gameObject()->AddComponent<IKUser>();
  // The mob controller has no "ikPass" key, so the component is never called.
  Frames(3);
  EXPECT_TRUE(ik->layers.empty());
}

TEST_F(AnimatorTest, LoadsFromASceneWithItsControllerAsset) {
  // The controller is given by its resource path, the one under which SetUp stored the test
  // controller.
  LoadScene(R"({"objects": [{"name": "Chest", "components": [
      {"type": "EventSink"}, {"type": "Animator", "fields": {"controller": "animators/test_mob", "speed": 2}}]}]})");
  auto* a = engine().scenes().active().Find("Chest")->GetComponent<Animator>();
  ASSERT_TRUE(a);
  EXPECT_FLOAT_EQ(a->speed, 2);
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");
  // At speed 2, 15 frames advance the clip by 0.5 s, to the EnemyHit mark.
  Frames(15);
  // Fetched from the object because sink is null here: the scene made the components, not MakeMob.
  EXPECT_EQ(a->gameObject()->GetComponent<EventSink>()->Count("EnemyHit"), 1);
}

TEST_F(AnimatorTest, AMissingControllerIsAContentError) {
  // The scene load itself must fail and name the path, so the mistake shows before an animator
  // runs without a controller.
  std::string error = LoadSceneError(R"({"objects": [{"name": "Chest", "components": [
      {"type": "Animator", "fields": {"controller": "animators/no_such_controller"}}]}]})");
  EXPECT_NE(error.find("animators/no_such_controller"), std::string::npos) << error;
}

TEST_F(AnimatorTest, TriggersCanBeBoundByName) {
  Animator* a = MakeMob();
  // Called by name with a JSON argument, it sets the trigger as a direct call would, so it too is
  // taken only at the next update.
  EXPECT_TRUE(a->type().Call(*a, "SetTrigger", Json("Run")));
  Frames(1);
  EXPECT_TRUE(a->IsInState("Run"));
}

}  // namespace
}  // namespace fw
