// A boss level and a bonus level played end to end through the scenario runner on the shipped
// battle scene: taps on the real buttons, the bot's strokes through the input, results read back
// from the preferences, the panels and the bot's report.
#include <sstream>

#include "app/ScenarioRunner.h"
#include "engine/platform/Platform.h"
#include "tests/support/TestSupport.h"

namespace fw::game::test {
namespace {

class HazardScenarios : public fw::test::EngineTest, public testing::WithParamInterface<const char*> {};

TEST_P(HazardScenarios, PlayThroughOnTheShippedScene) {
  Platform::Install(engine(), {});
  std::ostringstream out;
  app::ScenarioRunner runner(engine(), out);
  const int status = runner.RunFile(std::string("tests/hazards/scenarios/") + GetParam() + ".json");
  EXPECT_EQ(status, 0) << out.str();
  EXPECT_NE(out.str().find("steps passed"), std::string::npos) << out.str();
}
INSTANTIATE_TEST_SUITE_P(Levels, HazardScenarios, testing::Values("boss_level", "bonus_level"));

}  // namespace
}  // namespace fw::game::test
