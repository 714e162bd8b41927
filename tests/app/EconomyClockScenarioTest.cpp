// A scenario on the shipped battle scene that moves the device clock: the wheel's first free spin
// waits one cooldown from the first run, and an hour after the spin the battle opens the bonus
// panel at start again. The clock steps and taps are those a scenario file would use.
#include <sstream>

#include "app/ScenarioRunner.h"
#include "engine/platform/Platform.h"
#include "tests/support/TestSupport.h"

namespace {

class EconomyClockScenario : public fw::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fw::Platform::Install(engine(), {});
  }
};

TEST_F(EconomyClockScenario, TheWheelsCooldownFollowsTheDeviceClockAcrossRuns) {
  const char* scenario = R"({"scene": "Battle", "steps": [
    {"timeZone": "Europe/Berlin"}, {"clock": "2027-01-05T10:00:00"},
    {"setPref": "IsTutorial", "int": 0}, {"setPref": "CurrentLevel", "int": 3},
    {"loadScene": "Battle"}, {"frames": 2},
    {"expectActive": "UI Root/Economy/BonusPanel", "value": false},
    {"tap": "UI Root/StartPanel/WheelButton"}, {"frames": 2},
    {"expectActive": "UI Root/Economy/BonusPanel/RouletteButton/CrystalSpin", "value": true},
    {"advanceClock": 3599}, {"frames": 2},
    {"expectActive": "UI Root/Economy/BonusPanel/RouletteButton/FreeSpin", "value": false},
    {"pause": true}, {"advanceClock": 1}, {"pause": false}, {"frames": 2},
    {"expectActive": "UI Root/Economy/BonusPanel/RouletteButton/FreeSpin", "value": true},
    {"tap": "UI Root/Economy/BonusPanel/RouletteButton/FreeSpin"}, {"seconds": 6},
    {"expectPref": "timebaseditem_1_video_shown", "int": 3},
    {"expectActive": "UI Root/Economy/BonusPanel/RouletteButton/VideoSpin", "value": true},
    {"tap": "UI Root/Economy/BonusPanel/Close"}, {"frames": 2},
    {"expectActive": "UI Root/Economy/BonusPanel", "value": false},
    {"advanceClock": 3600}, {"loadScene": "Battle"}, {"frames": 2},
    {"expectActive": "UI Root/Economy/BonusPanel", "value": true},
    {"expectActive": "UI Root/Economy/BonusPanel/RouletteButton/FreeSpin", "value": true}]})";
  std::ostringstream out;
  fw::app::ScenarioRunner runner(engine(), out);
  EXPECT_EQ(runner.Run(fw::Json::parse(scenario), "economy-clock.json", ""), 0) << out.str();
}

}  // namespace
