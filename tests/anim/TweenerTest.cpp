// UI tween components: endpoints, delays, styles, directions, rotation paths, time scale, finishing.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Easing.h"
#include "engine/anim/TweenAlpha.h"
#include "engine/anim/TweenPosition.h"
#include "engine/anim/TweenRotation.h"
#include "engine/anim/TweenScale.h"
#include "engine/anim/TweenTransform.h"
#include "engine/core/Time.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

// A minimal alpha holder, as a UI widget would be.
class FadeBox : public Component, public IAlphaTarget {
 public:
  FW_COMPONENT(FadeBox)
  float a = 1;
  float alpha() const override { return a; }
  // Stores the value unclamped, which lets the alpha case below run up to 10 like the other kinds.
  void SetAlpha(float v) override { a = v; }
};
FW_REGISTER_COMPONENT(FadeBox)

// Bound to a tween's finish in data.
class FinishSink : public Component {
 public:
  FW_COMPONENT(FinishSink)
  int ends = 0;
  void EndTween() { ++ends; }
  // Data finds the method by this string, so it must match the "method" entries in the scene JSON
  // below.
  static void Describe(TypeBuilder<FinishSink>& t) { t.Method("EndTween", &FinishSink::EndTween); }
};
// Lets a scene create the component from its type name, as the bound finish test does.
FW_REGISTER_COMPONENT(FinishSink)

class TweenerTest : public test::EngineTest {
 public:
  // The tween comes back on an inactive object, so a test can set ends, delay and handlers first
  // and then call Go. These members are public because the Kind lambdas call Make from outside the
  // fixture.
  template <class T>
  T* Make(const std::string& name = "Box", GameObject* parent = nullptr) {
    GameObject* go = CreateGameObject(name, parent);
    go->SetActive(false);  // fields in place before the enable hook plays it, as a scene load does
    auto* t = go->AddComponent<T>();
    return t;
  }
  // Activating the object fires the enable hook, which starts the tween; fields it depends on must
  // be set before this.
  static void Go(Tweener* t) { t->gameObject()->SetActive(true); }

  // Counts calls to the finish handler, so a test can tell one finish from a repeated one.
  int finishes = 0;
  void CountFinish() { ++finishes; }
};

constexpr float kEps = 1e-4f;

// Each kind of tween, from 0 to 10 on one channel, read back the same way.
struct Kind {
  const char* name;
  // Builds the tween with its ends set but leaves it inactive; the test body still adds the
  // duration and the handler.
  std::function<Tweener*(TweenerTest&)> make;
  // Reads the animated channel back from the scene object rather than from the tween, so it shows
  // what was really written.
  std::function<float(Tweener*)> read;
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

class TweenerKinds : public TweenerTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(TweenerKinds, RunsFromStartToEndOnceThenStopsAndFinishes) {
  Tweener* t = GetParam().make(*this);
  t->duration = 1;
  // The cast makes the object's type match the class CountFinish belongs to, since this points to
  // a class derived from it.
  t->onFinished.Add(static_cast<TweenerTest*>(this), &TweenerTest::CountFinish);
  Go(t);
  const auto read = [&] { return GetParam().read(t); };

  Frames(1);
  EXPECT_NEAR(read(), 0, kEps) << "the first frame samples the start";
  Frames(30);
  EXPECT_NEAR(read(), 5, kEps);
  EXPECT_TRUE(t->isPlaying());
  Frames(29);
  // After 60 frames 59 steps have passed, and 59 / 60 of 10 is 9.8333. The end falls in frame 61.
  EXPECT_NEAR(read(), 9.8333f, 1e-3);
  EXPECT_EQ(finishes, 0);
  Frames(1);
  EXPECT_NEAR(read(), 10, kEps);
  EXPECT_FALSE(t->enabled()) << "a Once tween switches itself off at its end";
  EXPECT_EQ(finishes, 1);
  // Further frames show that the finish is not reported again and the end value stays.
  Frames(10);
  EXPECT_EQ(finishes, 1);
  EXPECT_NEAR(read(), 10, kEps);
}

INSTANTIATE_TEST_SUITE_P(
    Components, TweenerKinds,
    ::testing::Values(
        Kind{"LocalPosition",
             [](TweenerTest& f) {
               auto* tw = f.Make<TweenPosition>();
               tw->to = {10, 0, 0};
               return tw;
             },
             [](Tweener* tw) { return tw->transform()->localPosition.x; }},
        Kind{"WorldPosition",
             [](TweenerTest& f) {
               auto* tw = f.Make<TweenPosition>();
               GameObject* parent = CreateGameObject("Parent");
               // The offset separates world from local space: a tween writing the local position
               // would read back as 100 to 110.
               parent->transform()->localPosition = {100, 0, 0};
               tw->transform()->SetParent(parent->transform(), false);
               tw->worldSpace = true;
               tw->to = {10, 0, 0};
               return tw;
             },
             [](Tweener* tw) { return tw->transform()->position().x; }},
        Kind{"Scale",
             [](TweenerTest& f) {
               auto* tw = f.Make<TweenScale>();
               // Only x changes, from an explicit 0; y and z are equal at both ends and stay at 1.
               tw->from = {0, 1, 1};
               tw->to = {10, 1, 1};
               return tw;
             },
             [](Tweener* tw) { return tw->transform()->localScale.x; }},
        Kind{"Alpha",
             [](TweenerTest& f) {
               auto* tw = f.Make<TweenAlpha>();
               // The alpha target sits on the tween's own object and is added before Go, so it is
               // there at the first sample.
               tw->gameObject()->AddComponent<FadeBox>();
               tw->from = 0;
               tw->to = 10;  // out of the usual range on purpose: the tween does not clamp
               return tw;
             },
             [](Tweener* tw) { return tw->gameObject()->GetComponent<FadeBox>()->a; }},
        Kind{"RotationAngles",
             [](TweenerTest& f) {
               auto* tw = f.Make<TweenRotation>();
               // A small turn about one axis, so the angle reads back as the same number without
               // wrapping.
               tw->to = {0, 0, 10};
               return tw;
             },
             [](Tweener* tw) { return tw->transform()->localEulerAngles().z; }}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(TweenerTest, ADelayHoldsTheValueThenStartsFromTheBeginning) {
  auto* t = Make<TweenPosition>();
  t->to = {10, 0, 0};
  t->delay = 0.5f;
  // Differs from the tween's start value of 0, so the untouched delay and the first sample can be
  // told apart. The delay ends after 30 frames, frame 31 samples the start, frame 61 is half way
  // and frame 91 is the end.
  t->transform()->localPosition = {7, 0, 0};
  Go(t);
  Frames(30);
  EXPECT_NEAR(t->transform()->localPosition.x, 7, kEps) << "nothing is sampled during the delay";
  Frames(1);
  EXPECT_NEAR(t->transform()->localPosition.x, 0, kEps) << "the delay ended: the tween starts";
  Frames(30);
  EXPECT_NEAR(t->transform()->localPosition.x, 5, kEps);
  Frames(30);
  EXPECT_FALSE(t->enabled());
  EXPECT_NEAR(t->transform()->localPosition.x, 10, kEps);
}

TEST_F(TweenerTest, LoopStartsOverAndNeverFinishes) {
  auto* t = Make<TweenPosition>();
  t->to = {10, 0, 0};
  t->style = Tweener::Style::Loop;
  t->onFinished.Add(static_cast<TweenerTest*>(this), &TweenerTest::CountFinish);
  Go(t);
  Frames(1 + 90);  // 1.5 loops
  EXPECT_NEAR(t->transform()->localPosition.x, 5, 1e-3);
  // Five more full passes, so a finish at the end of a pass would have been counted.
  Frames(300);
  EXPECT_TRUE(t->enabled());
  EXPECT_EQ(finishes, 0);
}

TEST_F(TweenerTest, PingPongTurnsAroundAtEachEnd) {
  auto* t = Make<TweenPosition>();
  t->to = {10, 0, 0};
  // One pass takes 1 s, so x is 7.5 at both 0.75 s and 1.25 s; only isForward tells these apart.
  // At 2.5 s the tween is going up again and is back at 5.
  t->style = Tweener::Style::PingPong;
  Go(t);
  Frames(1 + 45);
  EXPECT_NEAR(t->transform()->localPosition.x, 7.5f, 1e-3);
  EXPECT_TRUE(t->isForward());
  Frames(30);  // 1.25: on the way back
  EXPECT_NEAR(t->transform()->localPosition.x, 7.5f, 1e-3);
  EXPECT_FALSE(t->isForward());
  Frames(45);  // 2.0: back at the start
  EXPECT_NEAR(t->transform()->localPosition.x, 0, 1e-3);
  Frames(30);
  EXPECT_NEAR(t->transform()->localPosition.x, 5, 1e-3);
  EXPECT_TRUE(t->enabled());
}

TEST_F(TweenerTest, PlayReverseRunsBackToTheStart) {
  auto* t = Make<TweenScale>();
  t->from = {1, 1, 1};
  t->to = {3, 3, 3};
  t->duration = 0.5f;
  Go(t);
  Seconds(1);
  // The tween must have switched itself off first, or the check after PlayReverse would prove
  // nothing.
  ASSERT_FALSE(t->enabled());
  // Plays on from the end where the tween stopped. It was started long ago, so no extra first
  // frame is needed: 15 frames lead from 3 to 2 and 15 more to 1.
  t->PlayReverse();
  EXPECT_TRUE(t->enabled());
  Frames(15);
  EXPECT_NEAR(t->transform()->localScale.x, 2, kEps);
  Frames(15);
  EXPECT_FALSE(t->enabled());
  EXPECT_NEAR(t->transform()->localScale.x, 1, kEps);
}

TEST_F(TweenerTest, ResetToBeginningAndPlayForwardReplays) {
  auto* t = Make<TweenPosition>();
  t->to = {10, 0, 0};
  t->duration = 0.5f;
  t->onFinished.Add(static_cast<TweenerTest*>(this), &TweenerTest::CountFinish);
  Go(t);
  Seconds(1);
  ASSERT_EQ(finishes, 1);
  t->ResetToBeginning();
  EXPECT_NEAR(t->transform()->localPosition.x, 0, kEps) << "reset samples the start at once";
  EXPECT_FALSE(t->enabled()) << "reset alone does not play";
  // The reset has already sampled the start, so half way comes after exactly 15 frames. The
  // handler is still attached and counts the second finish.
  t->PlayForward();
  Frames(15);
  EXPECT_NEAR(t->transform()->localPosition.x, 5, kEps);
  Frames(15);
  EXPECT_EQ(finishes, 2);
}

TEST_F(TweenerTest, ReconfiguredAndRestartedWhileRunning) {
  // The camera rig's quarter turns: a running once-tween gets new ends and starts again.
  auto* t = Make<TweenRotation>();
  t->quaternionLerp = true;
  t->duration = 0.5f;
  t->to = {0, -90, 0};
  Go(t);
  Frames(10);
  // After 9 of 30 steps the turn is at -27 degrees. Reading it back may give the same angle in
  // another form, such as 333, which makes no difference to the quaternion path.
  t->from = t->transform()->localEulerAngles();
  t->to = {0, -180, 0};
  // Both ends must be set before this call, because the reset samples the start at once.
  t->ResetToBeginning();
  t->PlayForward();
  Seconds(0.5);
  // Euler 180 and -180 are the same rotation, so the sign of the target does not matter here.
  EXPECT_LT(math::Angle(t->transform()->localRotation, math::Euler(0, 180, 0)), 0.01f);
  EXPECT_FALSE(t->enabled());
}

struct RotationPath {
  const char* name;
  float toY;
  bool quaternionLerp;
  // Where y should be after half the time, in degrees; it may be written in any equivalent form,
  // since rotations are compared and not numbers.
  float expectedYAtHalf;
};

void PrintTo(const RotationPath& c, std::ostream* os) { *os << c.name; }

class TweenRotationPaths : public TweenerTest, public ::testing::WithParamInterface<RotationPath> {};

TEST_P(TweenRotationPaths, AnglesFollowTheNumbersQuaternionsTakeTheShortTurn) {
  const RotationPath& c = GetParam();
  auto* t = Make<TweenRotation>();
  t->to = {0, c.toY, 0};
  t->quaternionLerp = c.quaternionLerp;
  Go(t);
  Frames(1 + 30);
  // Measures the angle between two rotations, so 315 and -45 count as equal and a different Euler
  // reading cannot fail the test.
  const float angle = math::Angle(t->transform()->localRotation, math::Euler(0, c.expectedYAtHalf, 0));
  EXPECT_LT(angle, 0.01f) << "y is " << t->transform()->localEulerAngles().y;
}

// By angles, half of 270 is 135 and half of 359 is 179.5. The short way to 270 is -90, half of
// which is -45, or 315; the short way to 359 is -1, half of which is -0.5, or 359.5. At 90 both
// paths agree.
INSTANTIATE_TEST_SUITE_P(Paths, TweenRotationPaths,
                         ::testing::Values(RotationPath{"QuarterByAngles", 90, false, 45},
                                           RotationPath{"QuarterByQuaternions", 90, true, 45},
                                           RotationPath{"ThreeQuartersByAngles", 270, false, 135},
                                           RotationPath{"ThreeQuartersTheShortWay", 270, true, 315},
                                           RotationPath{"AlmostFullCircleByAngles", 359, false, 179.5f},
                                           RotationPath{"AlmostFullCircleTheShortWay", 359, true, 359.5f},
                                           RotationPath{"NegativeQuarterTheShortWay", -90, true, -45}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(TweenerTest, IgnoreTimeScaleKeepsMovingWhileGameTimeIsFrozen) {
  auto* ui = Make<TweenPosition>("Ui");
  ui->to = {10, 0, 0};
  auto* world = Make<TweenPosition>("World");
  world->to = {10, 0, 0};
  // Switches this tween to game time, so it follows the time scale set below.
  world->ignoreTimeScale = false;
  ASSERT_TRUE(ui->ignoreTimeScale) << "UI tweens follow real time by default";
  Go(ui);
  Go(world);
  Time::SetTimeScale(0);
  Frames(1 + 30);
  EXPECT_NEAR(ui->transform()->localPosition.x, 5, kEps);
  EXPECT_NEAR(world->transform()->localPosition.x, 0, kEps);
  Time::SetTimeScale(0.5f);
  // At half speed 30 frames are 0.25 s of game time, hence 2.5. The starting frame was already
  // spent while time stood still.
  Frames(30);
  EXPECT_NEAR(world->transform()->localPosition.x, 2.5f, kEps);
}

TEST_F(TweenerTest, ADisabledTweenLeavesTheValueAlone) {
  auto* t = Make<TweenPosition>();
  t->to = {10, 0, 0};
  // A loop does not stop by itself, so the value can stay put only because the component was
  // disabled.
  t->style = Tweener::Style::Loop;
  Go(t);
  Frames(16);
  t->SetEnabled(false);
  // Moved away from the 2.5 reached after 15 steps, so a single further sample would show.
  t->transform()->localPosition = {0, 0, 0};
  Frames(10);
  EXPECT_EQ(t->transform()->localPosition, Vec3(0, 0, 0));
}

TEST_F(TweenerTest, TweenTransformMovesFromItsStartPoseToTheTarget) {
  GameObject* pose = CreateGameObject("Pose");
  pose->transform()->SetPosition({0, 10, -20});
  pose->transform()->SetEulerAngles({30, 0, 0});
  auto* t = Make<TweenTransform>("Camera");
  t->to = pose->transform();
  // No start is given, so the tween begins at the object's own pose, which must be set before Go.
  // Half way to the target, y is 5, z is -15 and the pitch is 15 degrees.
  t->transform()->SetPosition({0, 0, -10});
  Go(t);
  Frames(1 + 30);
  EXPECT_NEAR(t->transform()->position().y, 5, kEps);
  EXPECT_NEAR(t->transform()->position().z, -15, kEps);
  EXPECT_LT(math::Angle(t->transform()->rotation(), math::Euler(15, 0, 0)), 0.01f);
  Frames(30);
  EXPECT_NEAR(t->transform()->position().y, 10, kEps);
  EXPECT_LT(math::Angle(t->transform()->rotation(), pose->transform()->rotation()), 0.01f);
}

TEST_F(TweenerTest, EnabledInASceneItPlaysAndCallsItsBoundFinishMethod) {
  // Both calls name the star itself as target. The first picks the component by name; the second
  // leaves it out and reaches the method as a message, so one finish adds two to the count.
  LoadScene(R"({"objects": [{"name": "Star", "id": "star", "components": [
      {"type": "FinishSink"},
      {"type": "TweenScale", "fields": {"from": [0, 0, 0], "to": [2, 2, 2], "duration": 0.5, "easing": "OutQuad",
        "onFinishedCalls": [{"target": {"ref": "star"}, "component": "FinishSink", "method": "EndTween"},
                            {"target": {"ref": "star"}, "method": "EndTween"}]}}]}]})");
  GameObject* star = engine().scenes().active().Find("Star");
  auto* sink = star->GetComponent<FinishSink>();
  Frames(1 + 15);
  EXPECT_NEAR(star->transform()->localScale.x, 2 * 0.75f, kEps) << "OutQuad at half way is 0.75";
  Frames(15);
  EXPECT_EQ(sink->ends, 2) << "once by component name, once by message";
}

TEST_F(TweenerTest, CurrentNamesTheFinishingTweenDuringItsHandlers) {
  auto* t = Make<TweenAlpha>();
  t->gameObject()->AddComponent<FadeBox>();
  // With no duration the tween still goes through its normal finish, within the two frames below.
  t->duration = 0;
  Tweener* seen = nullptr;
  struct Probe {
    Tweener** out;
    void Seen() { *out = Tweener::current; }
  } probe{&seen};
  // The handler list gets the probe's address, so the probe has to live until the tween has
  // finished.
  t->onFinished.Add(&probe, &Probe::Seen);
  Go(t);
  Frames(2);
  EXPECT_EQ(seen, t);
  // The pointer is cleared again after the handlers, so it may be read only from inside one.
  EXPECT_EQ(Tweener::current, nullptr);
}

TEST_F(TweenerTest, AlphaWithoutATargetSaysSoOnce) {
  auto* t = Make<TweenAlpha>();
  // Looping keeps the tween sampling through all five frames, so a message per sample would be
  // counted more than once.
  t->style = Tweener::Style::Loop;
  LogCapture cap;
  Go(t);
  Frames(5);
  EXPECT_EQ(cap.Count("no component with an alpha"), 1);
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum's name table, so a curve added there is covered without a change here. The cast
  // from index to value needs the enumerators to run from 0 without gaps.
  for (std::size_t i = 0; i < EnumNames<Ease>::names.size(); ++i) {
    const auto e = static_cast<Ease>(i);
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5) << EnumNames<Ease>::names[i];
    EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5) << EnumNames<Ease>::names[i];
    EXPECT_NEAR(Evaluate(e, -1), 0, 1e-5) << "clamped below: " << EnumNames<Ease>::names[i];
  }
  EXPECT_NEAR(Evaluate(Ease::InQuad, 0.5f), 0.25f, 1e-6);
  EXPECT_NEAR(Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
  // Only the input is clamped: within 0 to 1 a curve may leave the range between its ends, so
  // users of the result must accept values below 0.
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f) << "Back pulls back before it goes";
}

}  // namespace
}  // namespace fw
