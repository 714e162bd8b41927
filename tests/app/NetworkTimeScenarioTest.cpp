// The scenario runner's networkTime step: a loopback server answers the game's network-time
// requests with the Date header a step gives, or fails them; a shipped scenario walks a week of
// daily rewards on it.
#include <sstream>

#include "app/ScenarioRunner.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "tests/support/TestSupport.h"

namespace {

class NetworkTimeScenarioTest : public fw::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fw::Platform::Install(engine(), {});
  }
  std::ostringstream out_;
};

TEST_F(NetworkTimeScenarioTest, AWeekOfDailyRewardsPlaysOnTheStepsNetworkTime) {
  fw::app::ScenarioRunner runner(engine(), out_);
  EXPECT_EQ(runner.RunFile(std::filesystem::path(FW_SOURCE_DIR) / "tests/app/scenarios/daily_rewards_week.json"), 0)
      << out_.str();
  EXPECT_EQ(fw::Prefs::GetInt("shopcurrency"), 2350);
}

TEST_F(NetworkTimeScenarioTest, MalformedNetworkTimeStepsEndWithStatusTwo) {
  for (const char* steps : {R"([{"networkTime": 5}])", R"([{"networkTime": null}])", R"([{"networkTime": ["a"]}])"}) {
    fw::app::ScenarioRunner runner(engine(), out_);
    EXPECT_EQ(runner.Run(fw::Json::parse(std::string(R"({"steps": )") + steps + "}"), "test.json"), 2) << steps;
  }
}

}  // namespace
