// The demonstration components: the microphone meter on a controlled and on the scripted
// microphone, the two-bone solve and the character's feet and head in the shipped Demos scene, the
// sound panel's buttons tapped where they are drawn, the touch rotator, the name list and the
// leaderboard of generated players.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Log.h"
#include "engine/device/Microphone.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "game/demos/DollsSoundManager.h"
#include "game/demos/EditorRotator.h"
#include "game/demos/FootIKSmooth.h"
#include "game/demos/GirlLookAt.h"
#include "game/demos/MicInput.h"
#include "game/demos/NameGenerator.h"
#include "game/shell/UiBehaviours.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

// A microphone whose write position the test sets.
class ControlledMicrophone : public Microphone {
 public:
  std::shared_ptr<AudioClip> clip;
  int position = 0;
  bool refuse = false;
  std::vector<std::string> Devices() override { return {"Test mic"}; }
  std::shared_ptr<AudioClip> Start(const std::string& device, bool, int seconds, int frequency) override {
    if (refuse || device != "Test mic") return nullptr;
    clip = AudioClip::Create("rec", seconds * frequency, 1, frequency);
    return clip;
  }
  void End(const std::string&) override {}
  bool IsRecording(const std::string&) override { return clip != nullptr; }
  int GetPosition(const std::string&) override { return position; }
};

class MicTest : public fw::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    logSink_ = Log::AddSink([this](const LogLine& l) { log_.push_back(l.text); });
  }
  void TearDown() override {
    Log::RemoveSink(logSink_);
    ScriptedMicrophone::DefaultDevice().Reset();
    EngineTest::TearDown();
  }
  MicInput* Mic(const std::string& device = "") {
    LoadScene(R"({"objects": [{"name": "Mic", "components": [{"type": "MicInput", "fields": {"recordSeconds": 2,
      "_device": ")" +
              device + R"("}}]}]})");
    return engine().scenes().FindObject("Mic")->GetComponent<MicInput>();
  }
  bool Logged(const std::string& part) const {
    for (const std::string& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> log_;
  int logSink_ = 0;
};

TEST_F(MicTest, LevelMaxWaitsForMoreThanAWindowAndTakesTheLargestSquare) {
  ControlledMicrophone device;
  ScopedDevice<Microphone> install(&device);
  MicInput* mic = Mic();
  ASSERT_TRUE(device.clip);
  // The window is the 128 samples before the write position, less the last one written.
  const std::vector<float> window = {-0.5f, 0.2f, 0.1f, 0.05f};
  device.clip->SetData(window, 1000 - 128 - 1);
  const struct {
    int position;
    float expected;
  } cases[] = {{0, 0.0f}, {128, 0.0f}, {1000, 0.25f}, {1000 + 129, 0.0f}};
  for (const auto& c : cases) {
    device.position = c.position;
    EXPECT_FLOAT_EQ(mic->LevelMax(), c.expected) << c.position;
  }
  device.position = 1000;
  Frames(1);
  EXPECT_FLOAT_EQ(MicInput::MicLoudness, 0.25f);
  EXPECT_FLOAT_EQ(MicInput::PeakPower(std::vector<float>{0.1f, -0.9f, 0.3f}), 0.81f);
}

TEST_F(MicTest, TheScriptedMicrophoneHearsItsToneAndItsFiles) {
  MicInput* mic = Mic();
  EXPECT_EQ(mic->_device, ScriptedMicrophone::kDeviceName);
  EXPECT_TRUE(mic->_isInitialized);
  Seconds(1.0);  // the tone swells to full at one second
  EXPECT_GT(MicInput::MicLoudness, 0.3f);
  // A silent recording gives silence.
  ScriptedMicrophone::DefaultDevice().SetSource(AudioClip::Create("silence", 4410, 1));
  mic->gameObject()->SetActive(false);
  mic->gameObject()->SetActive(true);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(MicInput::MicLoudness, 0.0f);
  mic->gameObject()->SetActive(false);  // stops recording; the last loudness stays
  EXPECT_FALSE(ScriptedMicrophone::DefaultDevice().IsRecording(ScriptedMicrophone::kDeviceName));
}

TEST_F(MicTest, AMissingOrRefusingMicrophoneLeavesTheMeterAtZero) {
  ScriptedMicrophone::DefaultDevice().SetPresent(false);
  MicInput::MicLoudness = 0.5f;
  Mic();
  Frames(3);
  EXPECT_FLOAT_EQ(MicInput::MicLoudness, 0.0f);
  EXPECT_TRUE(Logged("no microphone"));
  Destroy(engine().scenes().FindObject("Mic"));
  Frames(1);
  ScriptedMicrophone::DefaultDevice().SetPresent(true);
  log_.clear();
  Mic("Not a device");
  Frames(3);
  EXPECT_FLOAT_EQ(MicInput::MicLoudness, 0.0f);
  EXPECT_TRUE(Logged("did not start"));
}

TEST(TwoBoneIKTest, TheEndReachesTargetsInReachAndTheBonesKeepTheirLengths) {
  const Vec3 hip(0, 1, 0), knee(0, 0.5f, 0), ankle(0, 0, 0);
  const Vec3 forward(0, 0, 1);
  const struct {
    Vec3 target;
    bool reachable;
  } cases[] = {{{0, 0.3f, 0}, true},
               {{0.2f, 0.2f, 0.1f}, true},
               {{0, 0.4f, 0.5f}, true},
               {{0, -1, 0}, false},
               {{3, 1, 0}, false}};
  for (const auto& c : cases) {
    const TwoBoneSolution s = SolveTwoBone(hip, knee, ankle, c.target, forward);
    EXPECT_NEAR(glm::length(s.joint - hip), 0.5f, 1e-4f);
    EXPECT_NEAR(glm::length(s.end - s.joint), 0.5f, 1e-4f);
    EXPECT_EQ(s.reached, c.reachable);
    if (c.reachable) {
      EXPECT_NEAR(glm::length(s.end - c.target), 0.0f, 1e-3f);
      // The knee bends towards the pole: in front of the hip-target line.
      const Vec3 mid = (hip + c.target) * 0.5f;
      EXPECT_GT(glm::dot(s.joint - mid, forward), 0.0f);
    } else {
      // Out of reach: straight towards the target.
      EXPECT_NEAR(glm::dot(glm::normalize(s.end - hip), glm::normalize(c.target - hip)), 1.0f, 1e-3f);
    }
  }
}

class DemosSceneTest : public fw::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(engine().scenes().LoadSceneNow("Demos").ok);
    Frames(30);
  }
  void TearDown() override {
    ScriptedMicrophone::DefaultDevice().Reset();
    EngineTest::TearDown();
  }
  GameObject* Find(const std::string& path) { return engine().scenes().FindObject(path); }
  void Play() {
    do {
      engine().Step();
    } while (!Input::Script().done());
  }
  GameObject* Dancer() { return Find("DemosTool/Stage/Dancer"); }
  Animator* Anim() { return Dancer()->GetComponent<Animator>(); }
  Transform* Bone(const std::string& name) {
    for (Transform* t : Dancer()->GetComponentsInChildren<Transform>())
      if (t->gameObject()->name == name) return t;
    return nullptr;
  }
};

TEST_F(DemosSceneTest, FeetStandOnTheUnevenGroundBelowThem) {
  Frames(60);
  const Transform* step = Find("DemosTool/Stage/Step")->transform();
  const float stepTop = step->position().y + step->lossyScale().y * 0.5f;
  const FootIKSmooth* feet = Dancer()->GetComponent<FootIKSmooth>();
  for (const char* name : {"LeftFoot", "RightFoot"}) {
    const Transform* foot = Bone(name);
    ASSERT_NE(foot, nullptr);
    // Over the step or over the ground, the ankle sits the offset above what is below it.
    const bool overStep = std::abs(foot->position().x - step->position().x) < step->lossyScale().x * 0.5f;
    const float below = overStep ? stepTop : 0.0f;
    EXPECT_NEAR(foot->position().y, below + feet->offset.y, 0.02f) << name;
  }
  // The two ankles stand at different heights: one foot is on the step.
  EXPECT_GT(std::abs(Bone("LeftFoot")->position().y - Bone("RightFoot")->position().y), stepTop * 0.8f);
  EXPECT_FLOAT_EQ(Anim()->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 1.0f);
}

TEST_F(DemosSceneTest, FeetLetGoWithoutGroundOrWhenSwitchedOff) {
  FootIKSmooth* feet = Dancer()->GetComponent<FootIKSmooth>();
  feet->IkActive = false;
  Frames(1);
  for (AvatarIKGoal g : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
    EXPECT_EQ(Anim()->GetIKPositionWeight(g), 0.0f);
    EXPECT_EQ(Anim()->GetIKRotationWeight(g), 0.0f);
  }
  feet->IkActive = true;
  // Lifted 1.5 units, no ground is within 1.2 units below a foot's raised goal.
  Dancer()->transform()->SetPosition(Vec3(0, 1.5f, 0));
  Frames(1);
  for (AvatarIKGoal g : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
    EXPECT_EQ(Anim()->GetIKPositionWeight(g), 0.0f);
    EXPECT_EQ(Anim()->GetIKRotationWeight(g), 0.0f);
  }
}

TEST_F(DemosSceneTest, TheHeadTurnsTowardsTheMovingTarget) {
  const Transform* target = Find("DemosTool/Stage/LookTarget")->transform();
  for (int i = 0; i < 4; ++i) {
    Frames(40);
    EXPECT_EQ(Anim()->lookAt().position, target->position());
    const Transform* head = Bone("Head");
    const Vec3 facing = head->rotation() * math::kForward;
    const Vec3 wanted = glm::normalize(target->position() - head->position());
    EXPECT_GT(glm::dot(facing, wanted), 0.98f) << "frame block " << i;
  }
}

TEST_F(DemosSceneTest, TheSoundButtonsSwitchTheMusicAndDanceModeMutesIt) {
  DollsSoundManager* sound = DollsSoundManager::Instance;
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->songMenu->isPlaying());  // menu music before the first frame
  EXPECT_FALSE(sound->songGame->isPlaying());
  ASSERT_TRUE(fw::test::TapObject("DemosTool/UI Root/DemoPanel/GameMusic"));
  EXPECT_TRUE(sound->songGame->isPlaying());
  EXPECT_FALSE(sound->songMenu->isPlaying());
  ASSERT_TRUE(fw::test::TapObject("DemosTool/UI Root/DemoPanel/DanceOn"));
  EXPECT_TRUE(sound->songMenu->mute);
  EXPECT_TRUE(sound->songGame->mute);
  ASSERT_TRUE(fw::test::TapObject("DemosTool/UI Root/DemoPanel/DanceOff"));
  EXPECT_FALSE(sound->songGame->mute);
  ASSERT_TRUE(fw::test::TapObject("DemosTool/UI Root/DemoPanel/Click"));
  EXPECT_TRUE(sound->soundFX[0]->isPlaying());
  Frames(60);
  ASSERT_TRUE(fw::test::TapObject("DemosTool/UI Root/DemoPanel/MuteFx"));
  ASSERT_TRUE(fw::test::TapObject("DemosTool/UI Root/DemoPanel/Ok"));
  EXPECT_FALSE(sound->soundFX[static_cast<int>(DollsSoundManager::SoundType::Ok)]->isPlaying());
  for (const bool mute : {true, false}) {
    sound->Mute(mute);
    EXPECT_FLOAT_EQ(sound->songMenu->volume, mute ? 0.0f : 1.0f);
    EXPECT_FLOAT_EQ(sound->songGame->volume, mute ? 0.0f : 1.0f);
  }
}

TEST_F(DemosSceneTest, TheDialTurnsOnlyWhileItsPadIsHeld) {
  GameObject* dial = Find("DemosTool/UI Root/DemoPanel/RotatorPad/Dial");
  const EditorRotator* rotator = Find("DemosTool/Rotator")->GetComponent<EditorRotator>();
  Vec2 pad;
  ASSERT_TRUE(fw::test::TapPointOf(*Find("DemosTool/UI Root/DemoPanel/RotatorPad"), pad));
  // A finger pressed on the pad that moves down turns the dial (at 0 degrees, -deltaY x cos 0 < 0).
  Input::Script().TouchDown(pad).DragTo(pad - Vec2(0, 60), 10);
  Play();
  EXPECT_TRUE(rotator->isMoving);
  const float turned = dial->transform()->localEulerAngles().z;
  EXPECT_GT(std::abs(std::remainder(turned, 360.0f)), 5.0f);
  // Held still, it keeps its angle.
  Input::Script().Wait(10);
  Play();
  EXPECT_NEAR(dial->transform()->localEulerAngles().z, turned, 1e-3f);
  Input::Script().TouchUp();
  Play();
  EXPECT_FALSE(rotator->isMoving);
  // A drag that begins off the pad turns nothing.
  Input::Script().Drag(pad - Vec2(0, 700), pad - Vec2(200, 760), 10);
  Play();
  EXPECT_NEAR(dial->transform()->localEulerAngles().z, turned, 1e-3f);
}

TEST_F(DemosSceneTest, TheNameListShowsTenNamesEachOnItsOwnLine) {
  const std::string text = Find("DemosTool/UI Root/DemoPanel/Names")->GetComponent<Label>()->text;
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.front(), '\n');
  std::vector<std::string> names;
  std::stringstream lines(text.substr(1));
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  ASSERT_EQ(names.size(), 10u);
  for (const std::string& n : names) {
    EXPECT_TRUE(NameGenerator::Readable(n)) << n;
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(n[0]))) << n;
  }
}

// The leaderboard window: opened by a tap, its rows hold generated players ordered by score, the
// first alone marked as the winner, laid out top down in that order; scrolled down, closed and opened
// again it is refilled and back at its top.
TEST_F(DemosSceneTest, TheRecordsWindowRanksFreshPlayersEachTimeItOpensAndStartsAtTheTop) {
  GameObject* window = Find("DemosTool/UI Root/RecordsWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->activeSelf());
  auto rows = [&] {
    std::vector<RecordInfo*> out;
    for (Transform* t : Find("DemosTool/UI Root/RecordsWindow/RecordsView/Rows")->transform()->children())
      out.push_back(t->GetComponent<RecordInfo>());
    return out;
  };
  auto firstRowTop = [&] { return rows().front()->GetComponent<Widget>()->UiBounds().max.y; };
  std::vector<std::string> firstNames;
  float topAtOpen = 0;
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open);
    ASSERT_TRUE(fw::test::TapObject("DemosTool/UI Root/DemoPanel/Records"));
    Frames(2);
    ASSERT_TRUE(window->activeSelf());
    const std::vector<RecordInfo*> ranked = rows();
    ASSERT_EQ(ranked.size(), 12u);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
      const RecordInfo& r = *ranked[i];
      names.push_back(r.name->text);
      EXPECT_TRUE(NameGenerator::Readable(r.name->text)) << r.name->text;
      EXPECT_EQ(r.index->text, std::to_string(i + 1));
      EXPECT_EQ(r.bonus->text, "+" + std::to_string(r.points));
      EXPECT_EQ(r.winner->activeSelf(), i == 0);
      if (i > 0) {
        EXPECT_GE(ranked[i - 1]->points, r.points) << "highest score first";
        EXPECT_GT(ranked[i - 1]->transform()->position().y, r.transform()->position().y) << "laid out in rank order";
      }
    }
    if (open == 0) {
      firstNames = names;
      topAtOpen = firstRowTop();
      // Scroll the list by dragging it up, then close the window.
      // The drag area is an invisible widget over the list, so its point is taken from the layout.
      const Vec2 area = UiSystem::Get().UiToScreen(
          Find("DemosTool/UI Root/RecordsWindow/DragArea")->GetComponent<Widget>()->UiBounds().center());
      Input::Script().Drag(area, area + Vec2(0, 200), 10);
      Play();
      ASSERT_GT(firstRowTop(), topAtOpen + 50) << "the list scrolled";
      ASSERT_TRUE(fw::test::TapObject("DemosTool/UI Root/RecordsWindow/CloseRecords"));
      EXPECT_FALSE(window->activeSelf());
    } else {
      EXPECT_NE(names, firstNames) << "refilled";
      EXPECT_NEAR(firstRowTop(), topAtOpen, 0.5f) << "back at the top";
    }
  }
}

TEST(NameGeneratorTest, RussianReadersGetTheNamesInCyrillic) {
  const std::pair<const char*, const char*> cases[] = {
      {"Thalor", "Талор"}, {"Aelwyn", "Элвин"}, {"Rynmar", "Ринмар"}, {"Quelya", "Квеля"}};
  for (const auto& [latin, cyrillic] : cases) EXPECT_EQ(NameGenerator::ToCyrillic(latin), cyrillic) << latin;
}

}  // namespace
}  // namespace fw::game
