// The scenario runner: steps drive the engine, expectations fail with status 1, malformed steps
// with status 2, and touch steps reach the game through the input system.
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "app/ScenarioRunner.h"
#include "engine/device/Clock.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "tests/support/TestSupport.h"

namespace {

class Tally : public fw::Component {
 public:
  FW_COMPONENT(Tally)
  int total = 0;
  int touchedFrames = 0;
  float lastX = 0;
  void Add(int v) {
    total += v;
    fw::Prefs::SetInt("tally", total);
  }
  void OnUpdate() override {
    if (fw::Input::touchCount() > 0) {
      ++touchedFrames;
      lastX = fw::Input::GetTouch(0).position.x;
    }
  }
  // What the bindable methods of every argument kind were last given.
  std::string got;
  void Flag(bool v) { got = v ? "bool true" : "bool false"; }
  void Scale(float v) { got = "float " + std::to_string(v); }
  void Name(const std::string& v) { got = "string " + v; }
  void Aim(fw::Vec3 v) { got = "vec3 " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z); }
  void Point(fw::Vec2 v) { got = "vec2 " + std::to_string(v.x) + " " + std::to_string(v.y); }
  static void Describe(fw::TypeBuilder<Tally>& t) {
    t.Field("total", &Tally::total)
        .Method("Add", &Tally::Add)
        .Method("Flag", &Tally::Flag)
        .Method("Scale", &Tally::Scale)
        .Method("Name", &Tally::Name)
        .Method("Aim", &Tally::Aim)
        .Method("Point", &Tally::Point);
  }
};
FW_REGISTER_COMPONENT(Tally)

class PauseLog : public fw::Component {
 public:
  FW_COMPONENT(PauseLog)
  std::vector<bool> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
  static void Describe(fw::TypeBuilder<PauseLog>&) {}
};
FW_REGISTER_COMPONENT(PauseLog)

class ScenarioRunnerTest : public fw::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fw::Platform::Install(engine(), {});
    LoadScene(R"({"objects": [{"name": "Counter", "components": [{"type": "Tally"}, {"type": "PauseLog"}]}]})");
  }
  int Run(const std::string& steps) {
    fw::app::ScenarioRunner runner(engine(), out_);
    return runner.Run(fw::Json::parse(R"({"steps": )" + steps + "}"), "test.json", "");
  }
  Tally* tally() { return engine().scenes().active().Find("Counter")->GetComponent<Tally>(); }
  std::ostringstream out_;
};

TEST_F(ScenarioRunnerTest, CallsMethodsByNameAndChecksPreferences) {
  EXPECT_EQ(
      Run(R"([{"call": "Tally.Add", "arg": 3}, {"frames": 1}, {"call": "Tally.Add", "object": "Counter", "arg": 4},
                   {"expectPref": "tally", "int": 7}, {"printPref": "tally"}])"),
      0)
      << out_.str();
  EXPECT_NE(out_.str().find("tally = int 7"), std::string::npos);
}

// "call" passes an "arg" of every JSON kind a bindable method takes; one of another kind (or a
// vector of the wrong length) fails the step and calls nothing.
TEST_F(ScenarioRunnerTest, CallsTakeArgumentsOfEveryKind) {
  struct Case {
    const char* step;
    int status;
    std::string got;
  };
  const Case cases[] = {
      {R"({"call": "Tally.Flag", "arg": true})", 0, "bool true"},
      {R"({"call": "Tally.Scale", "arg": 2.5})", 0, "float 2.500000"},
      {R"({"call": "Tally.Scale", "arg": 3})", 0, "float 3.000000"},
      {R"({"call": "Tally.Name", "arg": "north"})", 0, "string north"},
      {R"({"call": "Tally.Aim", "arg": [1, -2.5, 3]})", 0, "vec3 1.000000 -2.500000 3.000000"},
      {R"({"call": "Tally.Point", "arg": [4, 5]})", 0, "vec2 4.000000 5.000000"},
      {R"({"call": "Tally.Aim", "arg": [1, 2]})", 1, ""},
      {R"({"call": "Tally.Aim", "arg": [1, "x", 3]})", 1, ""},
      {R"({"call": "Tally.Point", "arg": 4})", 1, ""},
      {R"({"call": "Tally.Flag", "arg": 1})", 1, ""},
      {R"({"call": "Tally.Name", "arg": ["north"]})", 1, ""},
  };
  for (const Case& c : cases) {
    tally()->got.clear();
    out_.str("");
    EXPECT_EQ(Run(std::string("[") + c.step + "]"), c.status) << c.step << ": " << out_.str();
    EXPECT_EQ(tally()->got, c.got) << c.step;
  }
}

TEST_F(ScenarioRunnerTest, AFailedExpectationEndsWithStatusOneAndSaysWhy) {
  EXPECT_EQ(Run(R"([{"call": "Tally.Add", "arg": 1}, {"expectPref": "tally", "int": 2}, {"echo": "not reached"}])"), 1);
  EXPECT_NE(out_.str().find("step 1 failed: tally is 1, expected 2"), std::string::npos) << out_.str();
  EXPECT_EQ(out_.str().find("not reached"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, MalformedStepsEndWithStatusTwo) {
  const char* cases[] = {R"([{"jump": 1}])", R"([{"frames": "ten"}])", R"([{"call": "NoDot"}])",
                         R"([{"drag": {"from": [1, 2]}}])", R"([{"setPref": "k"}])",
                         // Values of the wrong kind inside a step, and durations no frame count holds.
                         R"([{"setPref": 3, "int": 1}])", R"([{"setPref": "k", "int": "one"}])", R"([{"echo": 5}])",
                         R"([{"drag": {"from": [0, 0], "to": [1, 1], "frames": "x"}}])", R"([{"seconds": 1e300}])",
                         R"([{"seconds": -5}])",
                         // Numbers no int or float of the step holds, and time scales that make no sense.
                         R"([{"frames": 1e300}])", R"([{"frames": 4294967297}])", R"([{"frames": -1}])",
                         R"([{"call": "Tally.Add", "arg": 99999999999}])", R"([{"call": "Tally.Add", "arg": 1e300}])",
                         R"([{"call": "Tally.Add", "arg": -2147483649}])", R"([{"setPref": "k", "int": 99999999999}])",
                         R"([{"setPref": "k", "int": 1.5}])", R"([{"setPref": "k", "float": 1e300}])",
                         R"([{"expectPref": "k", "int": 4294967296}])", R"([{"expectPref": "k", "float": -1e39}])",
                         R"([{"timeScale": -1}])", R"([{"timeScale": 1e300}])", R"([{"touch": [1e300, 0]}])",
                         R"([{"drag": {"from": [0, 0], "to": [1, 1], "frames": 1e300}}])",
                         R"([{"drag": {"from": [0, 0], "to": [1, 1], "frames": 4294967297}}])"};
  for (const char* c : cases) {
    out_.str("");
    EXPECT_EQ(Run(c), 2) << c << " gave: " << out_.str();
  }
  EXPECT_EQ(Run(R"([{"call": "Ghost.Add"}])"), 1) << "a missing component is a failed step";
  // The limits themselves are numbers the steps hold.
  EXPECT_EQ(Run(R"([{"call": "Tally.Add", "arg": 2147483647}, {"setPref": "k", "float": -3.4e38},
                   {"expectPref": "k", "float": -3.4e38}, {"timeScale": 0}, {"frames": 0}])"),
            0)
      << out_.str();
  EXPECT_EQ(tally()->total, 2147483647);
}

TEST_F(ScenarioRunnerTest, TextFromTheFileIsEscapedInMessages) {
  EXPECT_EQ(Run(R"([{"call": "Ghost\u001b[2J.Add"}])"), 1);
  EXPECT_EQ(out_.str().find('\x1b'), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("no live component Ghost\\x1b[2J"), std::string::npos) << out_.str();
}

TEST_F(ScenarioRunnerTest, DragStepsMoveAFingerAcrossTheScreenFrameByFrame) {
  ASSERT_EQ(Run(R"([{"drag": {"from": [100, 900], "to": [900, 900], "frames": 8}}])"), 0) << out_.str();
  EXPECT_GE(tally()->touchedFrames, 9);
  EXPECT_FLOAT_EQ(tally()->lastX, 900.0f);
  int before = tally()->touchedFrames;
  ASSERT_EQ(Run(R"([{"frames": 3}])"), 0);
  EXPECT_EQ(tally()->touchedFrames, before) << "the finger is up after the drag";
}

TEST_F(ScenarioRunnerTest, ClockStepsMoveTheWallClockIndependentlyOfGameTime) {
  ASSERT_EQ(Run(R"([{"timeZone": "Europe/Berlin"}, {"clock": "2027-01-05T10:00:00"}, {"frames": 120}])"), 0)
      << out_.str();
  EXPECT_EQ(fw::Clock::Now().ToString(), "2027-01-05 10:00:00") << "frames do not move the wall clock";
  EXPECT_EQ(fw::Clock::UtcNow().ToString(), "2027-01-05 09:00:00");

  ASSERT_EQ(Run(R"([{"advanceClock": 3600}, {"advanceClock": -0.5}])"), 0) << out_.str();
  EXPECT_EQ(fw::Clock::Now().ToString(), "2027-01-05 10:59:59.5000000");

  // Summer time: the same wall reading is a different instant; a trailing Z is universal time.
  ASSERT_EQ(Run(R"([{"clock": "2027-07-05 10:00:00"}])"), 0) << out_.str();
  EXPECT_EQ(fw::Clock::UtcNow().ToString(), "2027-07-05 08:00:00");
  ASSERT_EQ(Run(R"([{"clock": "2027-07-05T10:00:00Z"}, {"timeZone": "UTC"}])"), 0) << out_.str();
  EXPECT_EQ(fw::Clock::Now().ToString(), "2027-07-05 10:00:00");
}

TEST_F(ScenarioRunnerTest, AdvanceClockWithoutAClockStartsFromTheRealTime) {
  const fw::DateTime before = fw::Clock::UtcNow();
  ASSERT_EQ(Run(R"([{"advanceClock": 86400}])"), 0) << out_.str();
  const double ahead = (fw::Clock::UtcNow() - before).TotalSeconds();
  EXPECT_GE(ahead, 86400.0);
  EXPECT_LT(ahead, 86400.0 + 60.0);
}

TEST_F(ScenarioRunnerTest, PauseStepsPauseAndResumeTheApp) {
  ASSERT_EQ(Run(R"([{"pause": true}, {"frames": 2}, {"pause": false}])"), 0) << out_.str();
  auto* log = engine().scenes().active().Find("Counter")->GetComponent<PauseLog>();
  EXPECT_EQ(log->calls, (std::vector<bool>{true, false}));
}

TEST_F(ScenarioRunnerTest, MalformedClockStepsEndWithStatusTwoAndLeaveTheClock) {
  ASSERT_EQ(Run(R"([{"timeZone": "UTC"}, {"clock": "2027-01-05T10:00:00"}])"), 0);
  const char* cases[] = {R"([{"clock": "2027-02-30T10:00:00"}])",
                         R"([{"clock": "tomorrow"}])",
                         R"([{"clock": "2027-01-05T10:00:00+01:00"}])",
                         R"([{"clock": 1767000000}])",
                         R"([{"clock": "2027-01-05"}])",
                         R"([{"advanceClock": "1h"}])",
                         R"([{"timeZone": "Nowhere/Land"}])",
                         R"([{"timeZone": "../../etc/passwd"}])",
                         R"([{"pause": 1}])"};
  for (const char* c : cases) {
    out_.str("");
    EXPECT_EQ(Run(c), 2) << c << " gave: " << out_.str();
    EXPECT_EQ(fw::Clock::Now().ToString(), "2027-01-05 10:00:00") << c;
  }
}

}  // namespace

// A tap step presses a button through the input path at its centre as drawn, and refuses, naming
// the object and the reason, what a finger could not tap there.
TEST_F(ScenarioRunnerTest, TapStepsPressButtonsAtTheirCentreAndSayWhyOthersCannotBeTapped) {
  LoadScene(R"({"objects": [
    {"name": "Counter", "id": "tally", "components": [{"type": "Tally"}]},
    {"name": "UI Root", "components": [{"type": "UiRoot"}], "children": [
      {"name": "Panel", "position": [100, -200, 0], "children": [
        {"name": "Add", "position": [50, 0, 0], "components": [{"type": "UiSprite", "fields": {"width": 200, "height": 100}},
          {"type": "Button", "fields": {"onClick": [{"target": {"ref": "tally"}, "method": "Add", "argument": 5}]}}]}]},
      {"name": "Sleeping", "active": false, "components": [{"type": "UiSprite"}, {"type": "Button"}]},
      {"name": "Faded", "position": [0, 500, 0], "components": [{"type": "UiSprite", "fields": {"color": "#ffffff00"}},
                                                               {"type": "Button"}]},
      {"name": "Away", "position": [3000, 0, 0], "components": [{"type": "UiSprite"}, {"type": "Button"}]},
      {"name": "Decor", "position": [-300, 0, 0], "components": [{"type": "UiSprite"}]},
      {"name": "Under", "position": [-300, 300, 0], "components": [{"type": "UiSprite"}, {"type": "Button"}]},
      {"name": "Shade", "position": [-300, 300, 0], "components": [{"type": "UiSprite", "fields": {"width": 400, "height": 400,
                                                                                                   "blocksTouches": true}}]}
    ]}]})");
  // 1080 × 1920 headless: UI (150, -200) is pixel (540 + 150, 960 - 200).
  ASSERT_EQ(Run(R"([{"tap": "UI Root/Panel/Add"}, {"expectPref": "tally", "int": 5}])"), 0) << out_.str();
  EXPECT_NE(out_.str().find("tap UI Root/Panel/Add at (690, 760)\n"), std::string::npos) << out_.str();

  struct Case {
    const char* path;
    const char* why;
  };
  const Case cases[] = {{"UI Root/Nothing", "tap UI Root/Nothing: no such object"},
                        {"", "tap : no such object"},
                        {"UI Root/Sleeping", "tap UI Root/Sleeping: is inactive"},
                        {"UI Root/Faded", "tap UI Root/Faded: is hidden"},
                        {"UI Root/Away", "tap UI Root/Away: is off screen at (3540, 960)"},
                        {"UI Root/Decor", "tap UI Root/Decor: takes no touches"},
                        {"UI Root/Under", "tap UI Root/Under: is covered by UI Root/Shade"}};
  for (const Case& c : cases) {
    out_.str("");
    EXPECT_EQ(Run(std::string(R"([{"tap": ")") + c.path + R"("}])"), 1) << c.path;
    EXPECT_NE(out_.str().find(c.why), std::string::npos) << out_.str();
  }
  EXPECT_EQ(Run(R"([{"tap": 3}])"), 2);
  EXPECT_EQ(fw::Prefs::GetInt("tally"), 5) << "no refused tap pressed anything";
}

// A region step notes where the layout puts an object, in fractions of the screen from the top
// left, so a screenshot check can look there; the file it writes holds the same numbers.
TEST_F(ScenarioRunnerTest, RegionStepsNoteWhereTheLayoutPutsAnObject) {
  LoadScene(R"({"objects": [{"name": "UI Root", "components": [{"type": "UiRoot"}], "children": [
      {"name": "Card", "position": [270, 480, 0], "components": [{"type": "UiSprite", "fields": {"width": 540, "height": 192}}]},
      {"name": "Sleeping", "active": false, "components": [{"type": "UiSprite"}]}]}]})");
  fw::app::ScenarioRunner runner(engine(), out_);
  ASSERT_EQ(runner.Run(fw::Json::parse(R"({"steps": [{"region": "card", "object": "UI Root/Card"}]})"), "test.json"), 0)
      << out_.str();
  // 1080 × 1920 headless: the card spans UI x 0..540 and y 384..576 above the centre.
  EXPECT_NE(out_.str().find("region card 0.5000,0.2000,1.0000,0.3000\n"), std::string::npos) << out_.str();
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "fw-region-test.layout";
  ASSERT_TRUE(runner.WriteRegions(file));
  std::ifstream in(file);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "card:0.5000,0.2000,1.0000,0.3000");
  std::filesystem::remove(file);

  EXPECT_EQ(Run(R"([{"region": "x", "object": "UI Root/Sleeping"}])"), 1);
  EXPECT_EQ(Run(R"([{"region": "x", "object": "UI Root/Nothing"}])"), 1);
  EXPECT_EQ(Run(R"([{"region": "x"}])"), 2);
  EXPECT_EQ(Run(R"([{"region": "a:b", "object": "UI Root/Card"}])"), 2) << "the layout file splits at ':'";
}

// The scenario example of the README is the format's documentation: every call in it names a
// component type and a bindable method that exist.
TEST(ReadmeScenarioExample, NamesOnlyStepsComponentsAndMethodsThatExist) {
  std::ifstream in(std::filesystem::path(FW_SOURCE_DIR) / "README.md");
  ASSERT_TRUE(in);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t section = text.find("### Scenarios");
  ASSERT_NE(section, std::string::npos);
  const std::size_t begin = text.find("```json\n", section);
  const std::size_t end = text.find("```", begin + 8);
  ASSERT_NE(begin, std::string::npos);
  const fw::Json example = fw::Json::parse(text.substr(begin + 8, end - begin - 8));
  int calls = 0;
  for (const fw::Json& step : example.at("steps")) {
    if (!step.contains("call")) continue;
    ++calls;
    const std::string call = step["call"];
    const std::size_t dot = call.find('.');
    ASSERT_NE(dot, std::string::npos) << call;
    const fw::ComponentType* type = fw::ComponentType::Find(call.substr(0, dot));
    ASSERT_NE(type, nullptr) << "no component type " << call.substr(0, dot);
    EXPECT_NE(type->FindMethod(call.substr(dot + 1)), nullptr) << "no bindable method " << call;
  }
  EXPECT_GT(calls, 0);
}
