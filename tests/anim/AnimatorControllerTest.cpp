// Controller files: what a bad file is told, and that every shipped controller loads.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Resources.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

// One document that must be rejected. The name becomes part of the test's name, so googletest
// needs it to be unique and made of plain letters and digits.
struct BadController {
  const char* name;
  const char* json;
  const char* expected;  // part of the error
};

// googletest finds this function through the namespace of BadController, so it must stay beside
// the struct; without it a failing case would be printed as raw bytes.
void PrintTo(const BadController& c, std::ostream* os) { *os << c.name; }

// A plain parameterised fixture without an engine, since FromJson gets its document directly and
// loads nothing by path.
class AnimatorControllerErrors : public ::testing::TestWithParam<BadController> {};

TEST_P(AnimatorControllerErrors, NamesWhereAndWhat) {
  const BadController& c = GetParam();
  std::string error;
  // The cases are well-formed JSON, so parsing succeeds and the error comes from the controller's
  // own checks.
  auto controller = AnimatorController::FromJson(Json::parse(c.json), "bad", &error);
  EXPECT_FALSE(controller);
  // A substring check lets a case give just the place, such as states/0/speed, or just the
  // wording, such as the one about a missing "value".
  EXPECT_NE(error.find(c.expected), std::string::npos) << "error was: " << error;
}

// Each document carries the fault its name tells. Paths count array elements from 0, so
// DuplicateState is reported at states/1, the second "A", not at the first. The misspelt "lenght"
// in UnknownKey is the point of that case and must not be corrected.
INSTANTIATE_TEST_SUITE_P(
    Files, AnimatorControllerErrors,
    ::testing::Values(
        BadController{"NoStates", R"({"states": []})", "at least one state"},
        BadController{"UnknownKey", R"({"states": [{"name": "A", "lenght": 1}]})",
                      "states/0/lenght: unknown key"},
        BadController{"ZeroLength", R"({"states": [{"name": "A", "length": 0}]})",
                      "states/0/length: expected a positive number"},
        BadController{"NegativeSpeed", R"({"states": [{"name": "A", "speed": -1}]})", "states/0/speed"},
        BadController{"LoopThatExits", R"({"states": [{"name": "A", "loop": true, "exitTo": "A"}]})",
                      "states/0/exitTo: a looping state never ends"},
        BadController{"ExitToNowhere", R"({"states": [{"name": "A", "exitTo": "B"}]})",
                      "states/0/exitTo: no state named \"B\""},
        BadController{"DuplicateState", R"({"states": [{"name": "A"}, {"name": "A"}]})",
                      "states/1: state \"A\" is declared twice"},
        BadController{"EventPastTheEnd",
                      R"({"states": [{"name": "A", "length": 1, "events": [{"time": 1.5, "function": "F"}]}]})",
                      "states/0/events/0/time: expected a time from 0 to the state's length"},
        BadController{"EventWithoutFunction", R"({"states": [{"name": "A", "events": [{"time": 0.5}]}]})",
                      "states/0/events/0/function: missing"},
        BadController{"ObjectArgument",
                      R"({"states": [{"name": "A", "events": [{"time": 0, "function": "F", "argument": [1]}]}]})",
                      "argument: expected an int, float, bool or string"},
        BadController{"DefaultStateUnknown", R"({"defaultState": "B", "states": [{"name": "A"}]})",
                      "defaultState: no state named \"B\""},
        BadController{"TransitionToNowhere", R"({"states": [{"name": "A"}], "transitions": [{"trigger": "t", "to": "B"}]})",
                      "transitions/0/to: no state named \"B\""},
        BadController{"TransitionFromNowhere",
                      R"({"states": [{"name": "A"}], "transitions": [{"trigger": "t", "to": "A", "from": ["C"]}]})",
                      "transitions/0/from/0: no state named \"C\""},
        BadController{"TransitionWithoutCause", R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})",
                      "transitions/0: a transition needs a \"trigger\" or \"conditions\""},
        BadController{"TriggerNamedLikeAFloat",
                      R"({"parameters": [{"name": "x", "type": "float"}], "states": [{"name": "A"}],
                          "transitions": [{"trigger": "x", "to": "A"}]})",
                      "transitions/0/trigger: \"x\" is a parameter, not a trigger"},
        BadController{"UnknownParameterType", R"({"parameters": [{"name": "x", "type": "vector"}], "states": [{"name": "A"}]})",
                      "parameters/0/type: unknown parameter type \"vector\""},
        BadController{"ConditionOnAFloatAsBool",
                      R"({"parameters": [{"name": "x", "type": "float"}], "states": [{"name": "A"}],
                          "transitions": [{"to": "A", "conditions": [{"parameter": "x", "mode": "true"}]}]})",
                      "transitions/0/conditions/0/mode: mode \"true\" does not apply to parameter \"x\""},
        BadController{"ConditionWithoutValue",
                      R"({"parameters": [{"name": "x", "type": "float"}], "states": [{"name": "A"}],
                          "transitions": [{"to": "A", "conditions": [{"parameter": "x", "mode": "greater"}]}]})",
                      "needs a \"value\""},
        BadController{"SpeedParameterNotAFloat",
                      R"({"parameters": [{"name": "b", "type": "bool"}], "states": [{"name": "A", "speedParameter": "b"}]})",
                      "states/0/speedParameter: no float parameter named \"b\""}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(AnimatorControllerFile, ParsesStatesTransitionsAndTriggers) {
  std::string error;
  // Laid out so that file order alone would not pass: the default state is the second one, and the
  // later event is written first.
  auto c = AnimatorController::FromJson(Json::parse(R"({
      "defaultState": "B",
      "ikPass": true,
      "states": [{"name": "A", "length": 2, "events": [{"time": 1.5, "function": "Late"}, {"time": 0.5, "function": "Early"}]},
                 {"name": "B", "loop": true}],
      "transitions": [{"trigger": "go", "to": "A", "from": ["B"]}]})"),
                                        "ok", &error);
  ASSERT_TRUE(c) << error;
  // An index into states, which keep the order of the file: A is 0, B is 1.
  EXPECT_EQ(c->defaultState, 1);
  EXPECT_TRUE(c->ikPass);
  ASSERT_EQ(c->states[0].events.size(), 2u);
  EXPECT_EQ(c->states[0].events[0].function, "Early") << "events are kept in time order";
  // No "parameters" list declares "go"; naming it in a transition is enough to create a parameter
  // of type Trigger.
  const int trigger = c->FindParameter("go");
  ASSERT_GE(trigger, 0);
  EXPECT_EQ(c->parameters[trigger].type, AnimatorController::ParamType::Trigger);
  // Source states are stored as indices too, so "B" has become 1.
  EXPECT_EQ(c->transitions[0].from, std::vector<int>{1});
}

TEST(AnimatorControllerFile, InvalidJsonNamesThePosition) {
  test::TempDir dir;
  const auto file = dir.path() / "broken.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadFile opens it. The stray comma after "A" stands on the second line of the
  // text, the line the error must name.
  std::ofstream(file) << "{\"states\": [\n  {\"name\": \"A\",}\n]}";
  std::string error;
  EXPECT_FALSE(AnimatorController::LoadFile(file, &error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

class ShippedControllers : public test::EngineTest {};

// Every controller in data/animators must load: a broken one would only show when its scene runs.
TEST_F(ShippedControllers, AllLoad) {
  // Must come before the first Load below, which finds a controller file only through its
  // registered loader.
  AnimatorController::RegisterLoader();
  // Built from the source directory given by the build, so the test doesn't depend on the working
  // directory. The iterator doesn't go into subfolders, and throws if the folder doesn't exist.
  const auto dir = std::filesystem::path(FW_SOURCE_DIR) / "data" / "animators";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    // Resource paths leave out the data folder and the extension: data/animators/x.json is asked
    // for as animators/x.
    const std::string path = "animators/" + entry.path().stem().string();
    std::string error;
    // EXPECT rather than ASSERT, so one broken file doesn't keep the rest from being checked.
    EXPECT_TRUE(Resources::Load<AnimatorController>(path, &error)) << error;
    ++count;
  }
  // Without this, a folder with no .json files would pass with nothing loaded.
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace fw
