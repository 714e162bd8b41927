// An animator controller: the designer data an Animator plays, loaded from data/animators/<name>.json
// through Resources (Resources::Load<AnimatorController>("animators/mob_goblin")). There are no
// skeletons or curves here: a state is a clip length with a loop flag and speed, marked times that
// call methods (animation events), and an optional state to go to when the clip ends.
//
//   {
//     "defaultState": "Idle",
//     "ikPass": false,                          // call OnAnimatorIK(0) after every update
//     "parameters": [{"name": "speedIdle", "type": "float", "default": 1},   // float|int|bool|trigger
//                    {"name": "grounded", "type": "bool"}],
//     "states": [
//       {"name": "Idle", "length": 1.0, "loop": true, "speed": 1, "speedParameter": "speedIdle"},
//       {"name": "Hit", "length": 0.8, "exitTo": "Idle", "canReenter": true,
//        "events": [{"time": 0.45, "function": "EnemyHit"},
//                   {"time": 0.5, "function": "PrintEvent", "argument": "blow"}]}
//     ],
//     "transitions": [
//       {"trigger": "Hit", "to": "Hit"},                      // from any state
//       {"trigger": "idle", "to": "Idle", "from": ["Hit"]},   // only from the listed states
//       {"to": "Idle", "from": ["Hit"], "conditions": [{"parameter": "grounded", "mode": "true"}]}
//     ]
//   }
//
// Triggers are the trigger names used by transitions (and any declared "trigger" parameter).
// "speed" defaults to 1 and must not be negative; "length" must be positive. A looping state cannot
// have "exitTo" (it never ends). An event argument is an int, float, bool or string passed to a
// bindable method that takes one. Condition modes: "greater", "less" (float/int), "equals",
// "notEquals" (int), "true", "false" (bool). Unknown keys are content errors, so typos do not
// silently fall back to defaults.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace fw {

class AnimatorController {
 public:
  enum class ParamType { Float, Int, Bool, Trigger };

  struct Parameter {
    std::string name;
    ParamType type = ParamType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
  };

  struct AnimationEvent {
    double time = 0;  // seconds of clip time
    std::string function;
    nlohmann::json argument;  // null: the method takes no argument
  };

  struct State {
    std::string name;
    double length = 1;
    bool loop = false;
    float speed = 1;
    int speedParameter = -1;  // index of a float parameter that multiplies speed, or -1
    int exitTo = -1;          // state entered when a non-looping clip ends, or -1 (hold the last frame)
    bool canReenter = false;  // a transition to this state while it plays restarts it
    std::vector<AnimationEvent> events;  // sorted by time
  };

  struct Condition {
    enum class Mode { Greater, Less, Equals, NotEquals, True, False };
    int parameter = -1;
    Mode mode = Mode::True;
    float value = 0;
  };

  struct Transition {
    int trigger = -1;        // trigger parameter index, or -1: taken whenever the conditions hold
    std::vector<int> from;   // empty: from any state
    int to = -1;
    std::vector<Condition> conditions;
  };

  std::string name;
  int defaultState = 0;
  bool ikPass = false;
  std::vector<Parameter> parameters;
  std::vector<State> states;
  std::vector<Transition> transitions;  // in priority order

  int FindState(std::string_view stateName) const;
  int FindParameter(std::string_view parameterName) const;

  // Builds a controller from its JSON form; on failure returns nullptr and sets *error to the JSON
  // path and what was expected ("states/1/length: expected a positive number").
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& doc, std::string name,
                                                      std::string* error);
  // Reads a controller file; errors name the problem (Resources adds the file name in front).
  static std::shared_ptr<AnimatorController> LoadFile(const std::filesystem::path& file, std::string* error);
  // Makes Resources::Load<AnimatorController> read ".json" files; safe to call any number of times.
  static void RegisterLoader();
};

}  // namespace fw
