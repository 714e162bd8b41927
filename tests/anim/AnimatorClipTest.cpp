// Animator clips: keyframed tracks that pose a model's parts, their cross-fades and their timing at
// different frame rates; posing only figures a camera draws; the controller's checks of track data.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Resources.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/MeshRenderer.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

// Walk swings the right arm forward and back and bobs the body; Strike raises the arm once and
// holds; the legs are keyed by Walk alone.
constexpr const char* kRigController = R"({
  "defaultState": "Walk",
  "crossFade": 0.2,
  "states": [
    {"name": "Walk", "length": 1, "loop": true, "tracks": {
      "Body": {"position": [[0, [0, 1, 0]], [0.5, [0, 1.2, 0]], [1, [0, 1, 0]]]},
      "Body/ArmR": {"rotation": [[0, [40, 0, 0]], [0.5, [-40, 0, 0]], [1, [40, 0, 0]]]},
      "LegL": {"rotation": [[0, [-30, 0, 0]], [0.5, [30, 0, 0]], [1, [-30, 0, 0]]],
               "scale": [[0, [1, 1, 1]], [1, [1, 1, 1]]]}}},
    {"name": "Strike", "length": 0.6, "tracks": {
      "Body/ArmR": {"rotation": [[0, [0, 0, 0]], [0.3, [-80, 0, 0]]]},
      "Body": {"scale": [[0, [1, 1, 1]], [0.6, [1.5, 1.5, 1.5]]]}}}
  ],
  "transitions": [{"trigger": "Walk", "to": "Walk"}, {"trigger": "Strike", "to": "Strike"}]
})";

// Walk steps at 0.5 s of every pass; Strike strikes at 0.3 s and walks on when it ends.
constexpr const char* kSteppingRig = R"({
  "defaultState": "Walk",
  "states": [
    {"name": "Walk", "length": 1, "loop": true, "events": [{"time": 0.5, "function": "Step"}], "tracks": {
      "Body": {"position": [[0, [0, 1, 0]], [0.5, [0, 1.2, 0]], [1, [0, 1, 0]]]},
      "Body/ArmR": {"rotation": [[0, [40, 0, 0]], [0.5, [-40, 0, 0]], [1, [40, 0, 0]]]}}},
    {"name": "Strike", "length": 0.6, "exitTo": "Walk", "events": [{"time": 0.3, "function": "Strike"}],
     "tracks": {"Body/ArmR": {"rotation": [[0, [0, 0, 0]], [0.3, [-80, 0, 0]], [0.6, [0, 0, 0]]]}}}
  ],
  "transitions": [{"trigger": "Strike", "to": "Strike"}]
})";

// Counts the stepping rig's events.
class Beats : public Component {
 public:
  FW_COMPONENT(Beats)
  int steps = 0, strikes = 0;
  void Step() { ++steps; }
  void Strike() { ++strikes; }
  // Events find their method by these names, so they must match the "function" strings in
  // kSteppingRig.
  static void Describe(TypeBuilder<Beats>& t) { t.Method("Step", &Beats::Step).Method("Strike", &Beats::Strike); }
};
FW_REGISTER_COMPONENT(Beats)

float PitchOf(const Transform* t) {
  // Brings angles above 180 into the negative range, so a pitch keyed as -40 and read back as 320
  // gives 320 - 360 = -40 and can be compared with the key.
  Vec3 e = t->localEulerAngles();
  return e.x > 180 ? e.x - 360 : e.x;
}

// Stores the rig controller as a resource before each test and builds a model whose parts match
// its tracks. Tests call MakeRig first and then read the poses straight from the part transforms.
class AnimatorClipTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Put("animators/test_rig", kRigController);
  }

  static void Put(const std::string& path, const char* json) {
    std::string error;
    auto c = AnimatorController::FromJson(Json::parse(json), path, &error);
    // ASSERT_TRUE leaves the function on failure, which is why Put returns void; a controller that
    // didn't parse is never stored.
    ASSERT_TRUE(c) << error;
    Resources::Put<AnimatorController>(path, c);
  }

  // Root (Animator) > Body > ArmR, and LegL beside the body.
  Animator* MakeRig() {
    GameObject* root = CreateGameObject("Mob");
    body = CreateGameObject("Body")->transform();
    // Names and nesting must spell the track paths below the animator's object: Body, Body/ArmR
    // and LegL. The root's own name is not part of a path. Passing false keeps the local transform
    // when the parent changes.
    body->SetParent(root->transform(), false);
    arm = CreateGameObject("ArmR")->transform();
    arm->SetParent(body, false);
    leg = CreateGameObject("LegL")->transform();
    leg->SetParent(root->transform(), false);
    // No track keys the leg's position, so this offset shows whether posing leaves unkeyed
    // channels alone.
    leg->localPosition = Vec3(-0.2f, 0.5f, 0);
    auto* a = root->AddComponent<Animator>();
    a->controller = Resources::Load<AnimatorController>("animators/test_rig");
    return a;
  }

  // Null until MakeRig runs, and overwritten by each further call, so they point at the parts of
  // the rig built last.
  Transform* body = nullptr;
  Transform* arm = nullptr;
  Transform* leg = nullptr;
};

TEST_F(AnimatorClipTest, ALoopingClipMovesEveryPartItNamesAndWraps) {
  MakeRig();
  Frames(15);  // 0.25 s
  EXPECT_NEAR(body->localPosition.y, 1.1f, 1e-3) << "halfway between the keys at 0 and 0.5";
  // The arm is halfway from 40 to -40 and the leg halfway from -30 to 30, so both pitches pass
  // through 0 here.
  EXPECT_NEAR(PitchOf(arm), 0.0f, 0.2f);
  EXPECT_NEAR(PitchOf(leg), 0.0f, 0.2f);
  // 30 frames in all put the clip at 0.5 s, exactly on the middle keys: 1.2, -40 and 30.
  Frames(15);
  EXPECT_NEAR(body->localPosition.y, 1.2f, 1e-3);
  EXPECT_NEAR(PitchOf(arm), -40.0f, 0.2f);
  EXPECT_NEAR(PitchOf(leg), 30.0f, 0.2f);
  // 75 frames are 1.25 s, which wraps to 0.25 s of the 1 s loop and must repeat the first pose.
  Frames(45);  // 1.25 s: the second pass, a quarter in
  EXPECT_NEAR(body->localPosition.y, 1.1f, 1e-3);
  EXPECT_NEAR(PitchOf(arm), 0.0f, 0.2f);
  EXPECT_FLOAT_EQ(leg->localPosition.x, -0.2f) << "a channel without keys keeps its value";
}

TEST_F(AnimatorClipTest, ANewStateBlendsThePartsFromWhereTheyStoodAndKeepsTheUnkeyedOnes) {
  Animator* a = MakeRig();
  // A quarter into Walk the arm is near 0, away from both of its keyed extremes, and gives the
  // blend a known pose to start from.
  Frames(15);
  const float legPitch = PitchOf(leg);
  const float armBefore = PitchOf(arm);
  ASSERT_NEAR(armBefore, 0.0f, 0.5f);
  a->SetTrigger("Strike");
  Frames(1);
  EXPECT_NEAR(PitchOf(arm), armBefore, 1.0f) << "the first frame of a blend starts at the old pose";
  Frames(5);  // 0.1 s: halfway through the fade, where the clip alone would be near -27
  const float mid = PitchOf(arm);
  // Half of the clip's -27 blended with an old pitch near 0 is about -13. The range leaves room
  // for the shape of the blend but rejects both an arm that has not moved and a clip without a
  // fade.
  EXPECT_LT(mid, -5.0f);
  EXPECT_GT(mid, -25.0f);
  // 18 frames since the trigger are 0.3 s, past the 0.2 s cross-fade and on the arm's last key.
  Frames(12);  // 0.3 s in: the fade is done and the clip holds its raised arm
  EXPECT_NEAR(PitchOf(arm), -80.0f, 0.5f);
  EXPECT_NEAR(PitchOf(leg), legPitch, 1e-3) << "Strike does not key the legs: they stay where they were";
  // 78 frames are 1.3 s, well past Strike's 0.6 s; with no "exitTo" the state stays and keeps the
  // body at its last scale key.
  Frames(60);
  EXPECT_NEAR(body->localScale.x, 1.5f, 1e-4) << "a non-looping clip holds its last key";
}

TEST_F(AnimatorClipTest, ThePoseAtAGivenTimeIsTheSameAtThirtyAndAHundredAndTwentyFramesASecond) {
  struct Sample {
    float bodyY, armPitch;
  };
  auto run = [this](double fps) {
    Animator* a = MakeRig();
    std::vector<Sample> samples;
    // Frames in a tenth of a second: 3 at 30 a second, 12 at 120. Samples with the same index
    // therefore lie at the same game time in both runs.
    const int perTick = static_cast<int>(std::lround(fps / 10));
    for (int tick = 1; tick <= 12; ++tick) {
      for (int i = 0; i < perTick; ++i) engine().Step(1.0 / fps);
      // Set after the tick's steps, so at both rates Strike starts with the first step of tick 5
      // and the sample of tick 4 still shows Walk. The eight ticks left cover 0.8 s: the fade, the
      // whole clip and the hold after it.
      if (tick == 4) a->SetTrigger("Strike");
      samples.push_back({body->localPosition.y, PitchOf(arm)});
    }
    // Takes this run's rig away before the next run builds its own. The extra step comes after the
    // last sample and can't change the result.
    a->gameObject()->transform()->SetParent(nullptr, false);
    Destroy(a->gameObject());
    engine().Step(1.0 / fps);
    return samples;
  };
  const std::vector<Sample> slow = run(30);
  const std::vector<Sample> fast = run(120);
  ASSERT_EQ(slow.size(), fast.size());
  for (std::size_t i = 0; i < slow.size(); ++i) {
    EXPECT_NEAR(slow[i].bodyY, fast[i].bodyY, 1e-3) << "sample " << i;
    EXPECT_NEAR(slow[i].armPitch, fast[i].armPitch, 0.05f) << "sample " << i;
  }
}

TEST_F(AnimatorClipTest, APartTheModelLacksIsNamedOnceAndTheOthersStillMove) {
  LogCapture log;
  Animator* a = MakeRig();
  // Renamed before the first frame, so the path LegL finds nothing when the animator first looks
  // for its parts.
  leg->gameObject()->name = "Tail";
  Frames(30);
  EXPECT_EQ(log.Count("has no part 'LegL'"), 1);
  EXPECT_NEAR(PitchOf(arm), -40.0f, 1.0f);
  // Changing state must not report the missing part again, so the count below stays at 1 over all
  // 60 frames.
  a->SetTrigger("Strike");
  Frames(30);
  EXPECT_EQ(log.Count("has no part 'LegL'"), 1);
}

TEST_F(AnimatorClipTest, AFigureNobodyDrawsKeepsItsClockAndEventsButNotItsPoseUntilItIsDrawn) {
  Put("animators/stepping_rig", kSteppingRig);
  struct Figure {
    Animator* animator;
    Transform* body;
    Transform* arm;
    MeshRenderer* mesh;
    Beats* beats;
  };
  // Root (Animator, Beats) > Body (a box) > ArmR.
  auto make = [this](Animator::CullingMode mode) {
    GameObject* root = CreateGameObject("Figure");
    Figure f{};
    f.body = CreateGameObject("Body")->transform();
    f.body->SetParent(root->transform(), false);
    f.arm = CreateGameObject("ArmR")->transform();
    f.arm->SetParent(f.body, false);
    f.mesh = f.body->gameObject()->AddComponent<MeshRenderer>();
    // Beats sits on the animator's own object, where the clip's events are delivered.
    f.beats = root->AddComponent<Beats>();
    f.animator = root->AddComponent<Animator>();
    f.animator->cullingMode = mode;
    f.animator->controller = Resources::Load<AnimatorController>("animators/stepping_rig");
    return f;
  };
  auto samePose = [](const Figure& a, const Figure& b) {
    // The quaternions q and -q are the same rotation, so the test is that the absolute dot product
    // is close to 1, not that the components are equal.
    return glm::distance(a.body->localPosition, b.body->localPosition) < 1e-5f &&
           std::abs(glm::dot(a.arm->localRotation, b.arm->localRotation)) > 1 - 1e-6f;
  };
  // The two figures differ only in culling mode; the one that animates in every frame is the
  // reference for the other.
  const Figure seen = make(Animator::CullingMode::AlwaysAnimate);
  const Figure unseen = make(Animator::CullingMode::CullUpdateTransforms);
  Frames(1);
  EXPECT_TRUE(samePose(seen, unseen)) << "the first update poses, so a figure shows its clip when it appears";
  // Copies, not references, so the later checks compare against the pose of the first frame.
  const Vec3 bodyHeld = unseen.body->localPosition;
  const Quat armHeld = unseen.arm->localRotation;

  // 41 frames put Walk at 0.683 s, past its Step event at 0.5 s. The seen body is then near 1.127,
  // against about 1.007 held from the first frame.
  Frames(40);
  EXPECT_TRUE(unseen.animator->culledLastUpdate());
  EXPECT_FALSE(seen.animator->culledLastUpdate());
  EXPECT_GT(seen.body->localPosition.y, bodyHeld.y + 0.05f) << "the clip moved on";
  EXPECT_EQ(unseen.body->localPosition, bodyHeld) << "but the unseen parts stay where they stood";
  EXPECT_EQ(unseen.arm->localRotation, armHeld);
  EXPECT_DOUBLE_EQ(unseen.animator->stateTime(), seen.animator->stateTime());
  EXPECT_EQ(unseen.beats->steps, 1);
  EXPECT_EQ(seen.beats->steps, 1);

  // Transitions, events and clip ends go on unseen.
  seen.animator->SetTrigger("Strike");
  unseen.animator->SetTrigger("Strike");
  // 20 frames are 0.333 s, past the strike at 0.3 s and short of the clip's end at 0.6 s.
  Frames(20);
  EXPECT_TRUE(unseen.animator->IsInState("Strike"));
  EXPECT_EQ(unseen.beats->strikes, 1);
  // 40 frames are 0.667 s, past the end, where "exitTo" leads back to Walk.
  Frames(20);
  EXPECT_TRUE(unseen.animator->IsInState("Walk")) << "the strike ended and walked on";
  EXPECT_TRUE(seen.animator->IsInState("Walk"));
  EXPECT_DOUBLE_EQ(unseen.animator->stateTime(), seen.animator->stateTime());
  EXPECT_EQ(unseen.arm->localRotation, armHeld);

  // Drawing something else is not drawing the figure.
  GameObject* other = CreateGameObject("Other");
  // This frame counts as drawn, but with only the other renderer in it, so the figure must stay
  // culled.
  other->AddComponent<MeshRenderer>()->MarkDrawn();
  GfxSystem::Get().MarkFrameDrawn();
  Frames(1);
  EXPECT_TRUE(unseen.animator->culledLastUpdate());

  // Drawn in one frame, posed in the next where the clip is; unseen again after.
  unseen.mesh->MarkDrawn();
  GfxSystem::Get().MarkFrameDrawn();
  // The mark is read by the next update, so the pose catches up one frame after the drawing.
  Frames(1);
  EXPECT_FALSE(unseen.animator->culledLastUpdate());
  EXPECT_TRUE(samePose(seen, unseen));
  // Nothing is marked as drawn in these frames, so the unseen figure stops again while the other
  // moves on for 10 frames.
  Frames(10);
  EXPECT_TRUE(unseen.animator->culledLastUpdate());
  EXPECT_FALSE(samePose(seen, unseen));
  // Writes the pose of the current clip time without a frame passing, and works although the last
  // update was culled.
  unseen.animator->WritePose();
  EXPECT_TRUE(samePose(seen, unseen)) << "a pose asked for is written at once";
}

TEST(AnimatorControllerTracks, EveryAnimatedPathIsListedOnce) {
  std::string error;
  auto c = AnimatorController::FromJson(Json::parse(kRigController), "rig", &error);
  ASSERT_TRUE(c) << error;
  // Both states key Body and Body/ArmR, yet each path is listed once; LegL comes from Walk alone.
  EXPECT_EQ(c->parts, (std::vector<std::string>{"Body", "Body/ArmR", "LegL"}));
  const auto& strike = c->states[static_cast<std::size_t>(c->FindState("Strike"))];
  ASSERT_EQ(strike.tracks.size(), 2u);
  // A track holds its part as an index into the controller's parts, so the paths are compared
  // through that list.
  for (const auto& t : strike.tracks)
    EXPECT_TRUE(c->parts[static_cast<std::size_t>(t.part)] == "Body" ||
                c->parts[static_cast<std::size_t>(t.part)] == "Body/ArmR");
  EXPECT_FLOAT_EQ(c->crossFade, 0.2f);
}

TEST(AnimatorControllerTracks, RotationsTakeTheShorterWay) {
  std::string error;
  auto c = AnimatorController::FromJson(
      Json::parse(
          R"({"states": [{"name": "Turn", "length": 1, "tracks": {"Head": {"rotation": [[0, [0, 170, 0]], [1, [0, -170, 0]]]}}}]})"),
      "turn", &error);
  ASSERT_TRUE(c) << error;
  Quat q;
  // From yaw 170 to -170 is 20 degrees by way of 180 and 340 by way of 0, so halfway along the
  // short arc is 180.
  ASSERT_TRUE(c->states[0].tracks[0].SampleRotation(0.5, &q));
  EXPECT_NEAR(math::ToEuler(q).y, 180.0f, 0.1f) << "through 180, not back through 0";
}

TEST(AnimatorControllerTracks, BadTrackDataNamesWhereItIs) {
  struct Case {
    const char* tracks;
    const char* error;
  };
  // Each case gives the value of one state's "tracks" and a piece of the expected error. The state
  // built around it is 1 s long, which puts the key at 1.5 s out of range. The double slash in
  // tracks//Arm is right: the rejected key itself begins with a slash.
  const Case cases[] = {
      {R"({"Arm": {"twist": [[0, [0, 0, 0]]]}})", "states/0/tracks/Arm/twist: unknown key"},
      {R"({"Arm": {"rotation": [[1.5, [0, 0, 0]]]}})", "states/0/tracks/Arm/rotation/0: expected a time from 0"},
      {R"({"Arm": {"position": [[0.5, [0, 0, 0]], [0.2, [0, 1, 0]]]}})",
       "states/0/tracks/Arm/position/1: key times must not fall"},
      {R"({"Arm": {"scale": [[0, [1, 1]]]}})", "states/0/tracks/Arm/scale/0: expected [x, y, z]"},
      {R"({"Arm": {"scale": [0, [1, 1, 1]]}})", "states/0/tracks/Arm/scale/0: expected [time, [x, y, z]]"},
      {R"({"/Arm": {}})", "states/0/tracks//Arm: expected a part path"},
      {R"([1, 2])", "states/0/tracks: expected an object of part paths"},
  };
  for (const Case& c : cases) {
    std::string json = std::string(R"({"states": [{"name": "S", "length": 1, "tracks": )") + c.tracks + "}]}";
    std::string error;
    EXPECT_FALSE(AnimatorController::FromJson(Json::parse(json), "bad", &error)) << c.tracks;
    // Looks for a substring, since a message may go on after the listed piece, as the one about
    // the range of key times does.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.tracks << " gave: " << error;
  }
  // The crossFade belongs to the whole controller, so it can't be put in through a "tracks" value
  // and needs a document of its own.
  std::string error;
  EXPECT_FALSE(
      AnimatorController::FromJson(Json::parse(R"({"crossFade": -1, "states": [{"name": "S"}]})"), "bad", &error));
  EXPECT_NE(error.find("crossFade"), std::string::npos) << error;
}

}  // namespace
}  // namespace fw
