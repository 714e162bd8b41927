// An animator controller: the designer data an Animator plays, loaded from data/animators/<name>.json
// through Resources (Resources::Load<AnimatorController>("animators/mob_goblin")). There are no
// skeletons here: a state is a clip length with a loop flag and speed, marked times that call
// methods (animation events), keyframed tracks that pose the parts of a model (child transforms),
// and an optional state to go to when the clip ends.
//
//   {
//     "defaultState": "Idle",
//     "ikPass": false,                          // call OnAnimatorIK(0) after every update
//     "crossFade": 0.15,                        // seconds to blend the parts into a new state's pose
//     "parameters": [{"name": "speedIdle", "type": "float", "default": 1},   // float|int|bool|trigger
//                    {"name": "grounded", "type": "bool"}],
//     "states": [
//       {"name": "Idle", "length": 1.0, "loop": true, "speed": 1, "speedParameter": "speedIdle"},
//       {"name": "Hit", "length": 0.8, "exitTo": "Idle", "canReenter": true,
//        "events": [{"time": 0.45, "function": "EnemyHit"},
//                   {"time": 0.5, "function": "PrintEvent", "argument": "blow"}],
//        "tracks": {"Rig/ArmR": {"rotation": [[0, [0, 0, 0]], [0.45, [-110, 0, 0]], [0.8, [0, 0, 0]]]},
//                   "Rig": {"position": [[0, [0, 1, 0]], [0.4, [0, 1.1, 0]]], "scale": [[0, [1, 1, 1]]]}}}
//     ],
//     "transitions": [
//       {"trigger": "Hit", "to": "Hit"},                      // from any state
//       {"trigger": "idle", "to": "Idle", "from": ["Hit"]},   // only from the listed states
//       {"to": "Idle", "from": ["Hit"], "conditions": [{"parameter": "grounded", "mode": "true"}]}
//     ]
//   }
//
// Tracks: each key of "tracks" is the path of a part below the animator's object (names joined by
// "/"); each channel ("position", "rotation" in Euler degrees, "scale") is a list of [time, [x, y, z]]
// keys in clip seconds, times rising from 0 to the state's length. The clip sets the local values of
// the channels it keys, interpolated linearly (rotations by the shorter arc); a looping clip wraps its
// time, so its last key should repeat its first. Channels a state does not key keep their values.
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

#include "engine/core/Math.h"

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

  enum Channel { kPosition, kRotation, kScale, kChannelCount };
  struct Key {
    double time = 0;
    Vec3 value{0, 0, 0};     // position, scale, or the rotation's Euler degrees as written
    Quat rotation{1, 0, 0, 0};  // rotation keys: the same angles as a rotation
  };
  // The keys of one part in one state.
  struct Track {
    int part = -1;  // index into `parts`
    std::vector<Key> keys[kChannelCount];
    // Local values at clip time t (clamped to the keys); false for a channel without keys.
    bool SampleVector(Channel channel, double t, Vec3* out) const;
    bool SampleRotation(double t, Quat* out) const;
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
    std::vector<Track> tracks;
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
  float crossFade = 0;              // seconds
  std::vector<std::string> parts;   // every path the states' tracks name, each once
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
