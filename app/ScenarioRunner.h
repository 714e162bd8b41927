// Runs a scenario: a JSON file of steps that drive a headless engine the way a player or a test
// would. The format (documented in the README):
//   {"scene": "Battle", "steps": [
//     {"frames": 10}, {"seconds": 2.5}, {"timeScale": 0},
//     {"call": "GameController.StartNewGame"}, {"call": "Gate.Damage", "object": "North", "arg": 2},
//     {"setPref": "CurrentLevel", "int": 3}, {"setPref": "FlagLevel", "float": 20.5},
//     {"setPref": "Name", "string": "x"}, {"deletePref": "Keys"},
//     {"expectPref": "CurrentLevel", "int": 4}, {"printPref": "shopcurrency"},
//     {"expectActive": "Canvas/WinPanel", "value": true},
//     {"tap": "UI Root/StartPanel/PlayButton"},
//     {"touch": [540, 960]}, {"touchDown": [x, y]}, {"touchMove": [x, y]}, {"touchUp": [x, y]},
//     {"drag": {"from": [100, 900], "to": [900, 900], "frames": 12}},
//     {"dump": "state.json"}, {"echo": "text"}, {"loadScene": "Battle"},
//     {"clock": "2027-01-05T10:00:00"}, {"advanceClock": 3600}, {"timeZone": "Europe/Berlin"},
//     {"pause": true}, {"pause": false},
//     {"networkTime": "Tue, 15 Nov 1994 08:12:31 GMT"}, {"networkTime": "offline"},
//     {"autoplay": {"attempts": 1, "seconds": 300}}, {"expectReport": {"result": "won", "kind": "bonus"}}]}
// "clock" freezes the device's wall clock at a local time (or universal with a trailing Z);
// "advanceClock" moves it by seconds (freezing it at the real time first when no "clock" came before);
// the wall clock does not follow game time. "timeZone" moves the device into another zone; "pause"
// pauses and resumes the app as the platform does when it goes to the background.
// "networkTime" answers the following network-time requests from a loopback server the runner
// starts, with that Date header (any text), or fails them ("offline"); requests then land in the
// frame after they were made, so a scenario plays the same on any machine.
// "tap" touches a UI object's centre (as drawn) down and up through the scripted input and prints
// "tap <path> at (x, y)"; an object a finger could not tap there fails the step with the reason.
// "autoplay" lets the bot play ({"attempts": 1, "seconds": 600}: until that many level attempts
// ended, within that much game time) and prints the last attempt's report line; "expectReport"
// checks that report holds the given fields (objects by their listed keys, arrays element by element).
// "region" ({"region": "PLAY button", "object": "UI Root/StartPanel/PlayButton"}) notes where the
// layout puts that active UI object now, in fractions of the screen (y from the top), and prints
// "region <name> x0,y0,x1,y1"; a screenshot run writes the regions beside its picture for the
// screenshot checker.
// "call" finds the first live component of that type (or the one on "object", by name or path).
// A failed expectation prints why and ends the run with status 1; a malformed step ends it with 2.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/reflect/TypeInfo.h"

namespace fw {
class Engine;
class Component;
}  // namespace fw

namespace fw::app {

class NetworkTimeServer;

class ScenarioRunner {
 public:
  ScenarioRunner(Engine& engine, std::ostream& out);
  ~ScenarioRunner();
  // A file that names no scene starts in the first scene of the list.
  int RunFile(const std::filesystem::path& file, const std::string& sceneOverride = {});
  // Loads the named scene (the override, else the scenario's "scene"), or keeps the current one.
  int Run(const Json& scenario, const std::string& label, const std::string& sceneOverride = {});

  // A UI object's place on screen noted by a "region" step: fractions of the screen, y down.
  struct Region {
    std::string name;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  const std::vector<Region>& regions() const { return regions_; }
  // One line per region, "name:x0,y0,x1,y1" (the screenshot checker's --layout file); false when
  // the file cannot be written.
  bool WriteRegions(const std::filesystem::path& file) const;

 private:
  int Step(const Json& step, std::size_t index);
  void PlayScript();
  Component* FindComponent(const std::string& type, const std::string& object) const;
  int Bad(std::size_t index, const std::string& why);
  int Failed(std::size_t index, const std::string& why);

  Engine& engine_;
  std::ostream& out_;
  std::string label_;
  std::unique_ptr<NetworkTimeServer> timeServer_;
  Json lastReport_;  // the report of the last attempt an autoplay step saw end
  std::vector<Region> regions_;
};

}  // namespace fw::app
