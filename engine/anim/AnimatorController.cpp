/*
 * Builds an AnimatorController from JSON and samples the keyframes it holds. LoadFile parses the
 * text and hands the document to FromJson, which runs the Parse functions in a fixed order:
 * parameters, then states, then transitions. The order matters because later sections refer to
 * earlier ones by name, and FindParameter and FindState turn those names into vector indices. One
 * Parser travels through all of them and tracks the JSON path, so a failure deep inside can name
 * its place. The first failure throws ParseError, and FromJson then drops the half-built
 * controller and returns null.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <stdexcept>

#include "engine/core/Resources.h"

namespace fw {
namespace {

using Json = nlohmann::json;

// Thrown only inside FromJson and turned into its error text there.
struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Checked access to JSON values, plus the path of the element being read. Absent optional keys
// give a fallback, while a present key of the wrong type fails rather than falling back.
class Parser {
 public:
  // Joins the open path segments with "/" in front of the message: "states", "1", "length" becomes
  // "states/1/length: ...". At the top level the path is empty and the message stands alone.
  [[noreturn]] void Fail(const std::string& message) const {
    std::string where;
    for (const auto& p : path_) where += (where.empty() ? "" : "/") + p;
    throw ParseError(where.empty() ? message : where + ": " + message);
  }

  // Adds one path segment for as long as it lives. Fail builds its text before the stack unwinds,
  // so the path is still complete then, and the destructors pop the segments afterwards. Copying
  // is deleted because a copy would pop a segment it never pushed.
  struct Scope {
    Scope(Parser& p, std::string segment) : parser(p) { parser.path_.push_back(std::move(segment)); }
    ~Scope() { parser.path_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    Parser& parser;
  };

  // Rejects any key outside the allowed list, so the callers can read optional keys without
  // checking for misspelt ones.
  void ExpectObject(const Json& j, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) Fail("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
        std::string list;
        for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        Scope s(*this, it.key());
        Fail("unknown key (expected one of " + list + ")");
      }
    }
  }

  // Reads a required string. The scope opens before the presence check so that "missing" names the
  // key, and that check must precede j[key], since indexing a const object with an absent key is
  // undefined.
  std::string String(const Json& j, const char* key) {
    Scope s(*this, key);
    if (!j.contains(key)) Fail("missing");
    if (!j[key].is_string() || j[key].get<std::string>().empty()) Fail("expected a non-empty string");
    return j[key].get<std::string>();
  }

  // Only an absent key gives the fallback; an explicit null is an error. The finite check matters
  // for documents built in memory, which can hold infinity or NaN.
  double Number(const Json& j, const char* key, double fallback) {
    if (!j.contains(key)) return fallback;
    Scope s(*this, key);
    if (!j[key].is_number() || !std::isfinite(j[key].get<double>())) Fail("expected a number");
    return j[key].get<double>();
  }

  bool Bool(const Json& j, const char* key, bool fallback) {
    if (!j.contains(key)) return fallback;
    Scope s(*this, key);
    if (!j[key].is_boolean()) Fail("expected true or false");
    return j[key].get<bool>();
  }

  // Returns a reference into j, or to a shared static empty array when the key is absent, so
  // callers can loop without a special case. The reference is valid only while j lives. It adds
  // its own path segment on failure, which is why callers open their scope for the same key after
  // this call.
  const Json& Array(const Json& j, const char* key) {
    static const Json kEmpty = Json::array();
    if (!j.contains(key)) return kEmpty;
    if (!j[key].is_array()) {
      Scope s(*this, key);
      Fail("expected an array");
    }
    return j[key];
  }

  std::vector<std::string> path_;
};

// Resolves a state name to its index in c.states, so the names must already be filled in. It adds
// no path segment; the caller's open scope supplies the place.
int StateIndex(const AnimatorController& c, Parser& p, const Json& j) {
  if (!j.is_string()) p.Fail("expected a state name");
  int i = c.FindState(j.get<std::string>());
  if (i < 0) p.Fail("no state named \"" + j.get<std::string>() + "\"");
  return i;
}

// Fills c.parameters in file order. Each position becomes the index that states and conditions
// store, so entries may be appended later but not reordered or removed.
void ParseParameters(AnimatorController& c, Parser& p, const Json& doc) {
  const Json& list = p.Array(doc, "parameters");
  Parser::Scope s(p, "parameters");
  for (std::size_t i = 0; i < list.size(); ++i) {
    Parser::Scope item(p, std::to_string(i));
    const Json& j = list[i];
    p.ExpectObject(j, {"name", "type", "default"});
    AnimatorController::Parameter param;
    param.name = p.String(j, "name");
    // The current parameter is not yet in the list, so a match can only be an earlier one with the
    // same name.
    if (c.FindParameter(param.name) >= 0) p.Fail("parameter \"" + param.name + "\" is declared twice");
    const std::string type = p.String(j, "type");
    if (type == "float") param.type = AnimatorController::ParamType::Float;
    else if (type == "int") param.type = AnimatorController::ParamType::Int;
    else if (type == "bool") param.type = AnimatorController::ParamType::Bool;
    else if (type == "trigger") param.type = AnimatorController::ParamType::Trigger;
    else {
      Parser::Scope t(p, "type");
      p.Fail("unknown parameter type \"" + type + "\" (expected float, int, bool or trigger)");
    }
    // The default must match the declared type exactly as JSON sees it: 1 is accepted for a float,
    // but 1.0 is refused for an int. Without a default the member initialisers stand, giving 0 or
    // false.
    if (j.contains("default")) {
      Parser::Scope d(p, "default");
      const Json& v = j["default"];
      switch (param.type) {
        case AnimatorController::ParamType::Float:
          if (!v.is_number()) p.Fail("expected a number");
          param.defaultFloat = v.get<float>();
          break;
        case AnimatorController::ParamType::Int:
          if (!v.is_number_integer()) p.Fail("expected an integer");
          param.defaultInt = v.get<int>();
          break;
        case AnimatorController::ParamType::Bool:
          if (!v.is_boolean()) p.Fail("expected true or false");
          param.defaultBool = v.get<bool>();
          break;
        case AnimatorController::ParamType::Trigger: p.Fail("a trigger has no default");
      }
    }
    c.parameters.push_back(std::move(param));
  }
}

// Requires exactly three finite numbers; they are checked as doubles and stored as floats.
Vec3 Vector3(Parser& p, const Json& j) {
  if (!j.is_array() || j.size() != 3) p.Fail("expected [x, y, z]");
  Vec3 v{0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const Json& x = j[static_cast<std::size_t>(i)];
    if (!x.is_number() || !std::isfinite(x.get<double>())) p.Fail("expected [x, y, z]");
    v[i] = x.get<float>();
  }
  return v;
}

// Reads the tracks of one state, giving each part path a shared index in c.parts. st.length must
// already be set, because key times are checked against it.
void ParseTracks(AnimatorController& c, Parser& p, const Json& j, AnimatorController::State& st) {
  if (!j.contains("tracks")) return;
  Parser::Scope s(p, "tracks");
  const Json& tracks = j["tracks"];
  if (!tracks.is_object()) p.Fail("expected an object of part paths");
  static constexpr const char* kChannels[] = {"position", "rotation", "scale"};
  for (auto it = tracks.begin(); it != tracks.end(); ++it) {
    Parser::Scope part(p, it.key());
    if (it.key().empty() || it.key().front() == '/' || it.key().back() == '/') p.Fail("expected a part path");
    p.ExpectObject(it.value(), {"position", "rotation", "scale"});
    AnimatorController::Track track;
    auto known = std::find(c.parts.begin(), c.parts.end(), it.key());
    // Taken before the push below: for a new path, find returns end, so the difference equals the
    // current size, which is the index the path is about to get. With two known parts a third gets
    // 2, and another state naming it later also gets 2.
    track.part = static_cast<int>(known - c.parts.begin());
    if (known == c.parts.end()) c.parts.push_back(it.key());
    for (int ch = 0; ch < AnimatorController::kChannelCount; ++ch) {
      const Json& keys = p.Array(it.value(), kChannels[ch]);
      Parser::Scope channel(p, kChannels[ch]);
      for (std::size_t k = 0; k < keys.size(); ++k) {
        Parser::Scope key(p, std::to_string(k));
        const Json& kj = keys[k];
        if (!kj.is_array() || kj.size() != 2 || !kj[0].is_number()) p.Fail("expected [time, [x, y, z]]");
        AnimatorController::Key out;
        out.time = kj[0].get<double>();
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        if (!(out.time >= 0 && out.time <= st.length)) p.Fail("expected a time from 0 to the state's length");
        // Around searches by binary search and needs sorted times. Equal times are allowed and
        // make a jump: with two keys at 0.4, sampling just before it heads for the first, and
        // sampling at 0.4 gives the second.
        if (!track.keys[ch].empty() && out.time < track.keys[ch].back().time) p.Fail("key times must not fall");
        out.value = Vector3(p, kj[1]);
        // Converted once here, so sampling works on quaternions and does not repeat the conversion
        // from degrees.
        if (ch == AnimatorController::kRotation) out.rotation = math::Euler(out.value);
        track.keys[ch].push_back(out);
      }
    }
    st.tracks.push_back(std::move(track));
  }
}

// Works in two passes over the same list: the first creates every state with just its name, the
// second fills in the rest. A duplicate name anywhere is therefore reported before a bad field in
// an earlier state.
void ParseStates(AnimatorController& c, Parser& p, const Json& doc) {
  const Json& list = p.Array(doc, "states");
  // Guarantees that index 0 exists, which the default value of defaultState relies on.
  if (list.empty()) p.Fail("a controller needs at least one state in \"states\"");
  // Names first, so exitTo may name a later state.
  {
    Parser::Scope s(p, "states");
    for (std::size_t i = 0; i < list.size(); ++i) {
      Parser::Scope item(p, std::to_string(i));
      if (!list[i].is_object()) p.Fail("expected an object");
      AnimatorController::State st;
      st.name = p.String(list[i], "name");
      if (c.FindState(st.name) >= 0) p.Fail("state \"" + st.name + "\" is declared twice");
      c.states.push_back(std::move(st));
    }
  }
  Parser::Scope s(p, "states");
  for (std::size_t i = 0; i < list.size(); ++i) {
    Parser::Scope item(p, std::to_string(i));
    const Json& j = list[i];
    p.ExpectObject(j, {"name", "length", "loop", "speed", "speedParameter", "exitTo", "canReenter", "events", "tracks"});
    // This reference stays valid because the second pass adds nothing to c.states, and list[i]
    // matches states[i] because the first pass pushed exactly one state per entry.
    AnimatorController::State& st = c.states[i];
    // Length comes before tracks and events, which are checked against it, and loop is read before
    // exitTo, which depends on it.
    st.length = p.Number(j, "length", 1.0);
    if (st.length <= 0) {
      Parser::Scope k(p, "length");
      p.Fail("expected a positive number");
    }
    st.loop = p.Bool(j, "loop", false);
    st.speed = static_cast<float>(p.Number(j, "speed", 1.0));
    if (st.speed < 0) {
      Parser::Scope k(p, "speed");
      p.Fail("expected a number of 0 or more");
    }
    st.canReenter = p.Bool(j, "canReenter", false);
    if (j.contains("speedParameter")) {
      Parser::Scope k(p, "speedParameter");
      std::string name = p.String(j, "speedParameter");
      st.speedParameter = c.FindParameter(name);
      if (st.speedParameter < 0 || c.parameters[st.speedParameter].type != AnimatorController::ParamType::Float)
        p.Fail("no float parameter named \"" + name + "\"");
    }
    // An explicit null means the same as leaving the key out: exitTo stays -1.
    if (j.contains("exitTo") && !j["exitTo"].is_null()) {
      Parser::Scope k(p, "exitTo");
      if (st.loop) p.Fail("a looping state never ends, so it cannot exit to another state");
      st.exitTo = StateIndex(c, p, j["exitTo"]);
    }
    ParseTracks(c, p, j, st);
    const Json& events = p.Array(j, "events");
    Parser::Scope e(p, "events");
    for (std::size_t k = 0; k < events.size(); ++k) {
      Parser::Scope ev(p, std::to_string(k));
      const Json& ej = events[k];
      p.ExpectObject(ej, {"time", "function", "argument"});
      AnimatorController::AnimationEvent event;
      // Number would quietly turn an absent time into 0, so presence is checked separately.
      if (!ej.contains("time")) {
        Parser::Scope t(p, "time");
        p.Fail("missing");
      }
      event.time = p.Number(ej, "time", 0);
      if (event.time < 0 || event.time > st.length) {
        Parser::Scope t(p, "time");
        p.Fail("expected a time from 0 to the state's length");
      }
      event.function = p.String(ej, "function");
      if (ej.contains("argument")) {
        const Json& a = ej["argument"];
        if (!(a.is_null() || a.is_number() || a.is_boolean() || a.is_string())) {
          Parser::Scope t(p, "argument");
          p.Fail("expected an int, float, bool or string");
        }
        // A null argument is stored like an absent one, and both mean the method takes none.
        event.argument = a;
      }
      st.events.push_back(std::move(event));
    }
    // Events may be listed in any order in the file. The stable sort keeps file order among equal
    // times: A at 0.5, B at 0.2, C at 0.5 becomes B, A, C.
    std::stable_sort(st.events.begin(), st.events.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
  }
}

// Reads the conditions of one transition. Each mode accepts only certain parameter types, and none
// accepts a trigger, so a trigger can be used only through the transition's "trigger" key.
void ParseConditions(AnimatorController& c, Parser& p, const Json& j, AnimatorController::Transition& t) {
  using Mode = AnimatorController::Condition::Mode;
  using Type = AnimatorController::ParamType;
  const Json& list = p.Array(j, "conditions");
  Parser::Scope s(p, "conditions");
  for (std::size_t i = 0; i < list.size(); ++i) {
    Parser::Scope item(p, std::to_string(i));
    const Json& cj = list[i];
    p.ExpectObject(cj, {"parameter", "mode", "value"});
    AnimatorController::Condition cond;
    std::string name = p.String(cj, "parameter");
    cond.parameter = c.FindParameter(name);
    if (cond.parameter < 0) {
      Parser::Scope k(p, "parameter");
      p.Fail("no parameter named \"" + name + "\"");
    }
    // Copied by value, together with the index, so neither depends on c.parameters keeping its
    // storage.
    const Type type = c.parameters[cond.parameter].type;
    std::string mode = p.String(cj, "mode");
    Parser::Scope k(p, "mode");
    bool fits = false;
    if (mode == "greater" || mode == "less") {
      cond.mode = mode == "greater" ? Mode::Greater : Mode::Less;
      fits = type == Type::Float || type == Type::Int;
    } else if (mode == "equals" || mode == "notEquals") {
      cond.mode = mode == "equals" ? Mode::Equals : Mode::NotEquals;
      fits = type == Type::Int;
    } else if (mode == "true" || mode == "false") {
      cond.mode = mode == "true" ? Mode::True : Mode::False;
      fits = type == Type::Bool;
    } else {
      p.Fail("unknown mode \"" + mode + "\" (expected greater, less, equals, notEquals, true or false)");
    }
    if (!fits) p.Fail("mode \"" + mode + "\" does not apply to parameter \"" + name + "\"");
    // The two bool modes carry the expected value in the mode itself, so "value" is optional for
    // them and stays 0 when left out.
    const bool needsValue = cond.mode != Mode::True && cond.mode != Mode::False;
    if (needsValue && !cj.contains("value")) p.Fail("mode \"" + mode + "\" needs a \"value\"");
    cond.value = static_cast<float>(p.Number(cj, "value", 0));
    t.conditions.push_back(cond);
  }
}

// Appends transitions in file order, which is their priority order, so reordering the list changes
// which one wins.
void ParseTransitions(AnimatorController& c, Parser& p, const Json& doc) {
  const Json& list = p.Array(doc, "transitions");
  Parser::Scope s(p, "transitions");
  for (std::size_t i = 0; i < list.size(); ++i) {
    Parser::Scope item(p, std::to_string(i));
    const Json& j = list[i];
    p.ExpectObject(j, {"trigger", "to", "from", "conditions"});
    AnimatorController::Transition t;
    {
      Parser::Scope k(p, "to");
      // StateIndex takes the value itself, so absence has to be caught before j["to"] is read.
      if (!j.contains("to")) p.Fail("missing");
      t.to = StateIndex(c, p, j["to"]);
    }
    if (j.contains("trigger")) {
      std::string trigger = p.String(j, "trigger");
      int index = c.FindParameter(trigger);
      // A trigger needs no declaration: its first use appends a parameter, and later uses find
      // that one. With two declared parameters, "Hit" becomes index 2 and the next transition on
      // "Hit" gets 2 again. Appending leaves the indices already held by states and conditions
      // unchanged.
      if (index < 0) {
        AnimatorController::Parameter param;
        param.name = trigger;
        param.type = AnimatorController::ParamType::Trigger;
        c.parameters.push_back(param);
        index = static_cast<int>(c.parameters.size()) - 1;
      } else if (c.parameters[index].type != AnimatorController::ParamType::Trigger) {
        Parser::Scope k(p, "trigger");
        p.Fail("\"" + trigger + "\" is a parameter, not a trigger");
      }
      t.trigger = index;
    }
    // An absent "from" and an empty list both leave t.from empty, which means any state.
    const Json& from = p.Array(j, "from");
    {
      Parser::Scope k(p, "from");
      for (std::size_t f = 0; f < from.size(); ++f) {
        Parser::Scope e(p, std::to_string(f));
        t.from.push_back(StateIndex(c, p, from[f]));
      }
    }
    ParseConditions(c, p, j, t);
    // With neither a trigger nor a condition, nothing would hold the transition back.
    if (t.trigger < 0 && t.conditions.empty()) p.Fail("a transition needs a \"trigger\" or \"conditions\"");
    c.transitions.push_back(std::move(t));
  }
}

}  // namespace

namespace {

// The pair of keys around t and how far t lies between them (0 before the first, 1 after the last).
template <typename Out>
bool Around(const std::vector<AnimatorController::Key>& keys, double t, Out&& out) {
  // The output callback is not run for an empty channel, so the caller's value stays as it was.
  if (keys.empty()) return false;
  // Finds the first key strictly later than t, so a key exactly at t becomes the left one of the
  // pair. Outside the keyed range the nearest end key is passed twice with factor 0, which holds
  // its value.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](double x, const auto& k) { return x < k.time; });
  if (next == keys.begin()) return out(keys.front(), keys.front(), 0.0f), true;
  if (next == keys.end()) return out(keys.back(), keys.back(), 0.0f), true;
  const auto& a = *(next - 1);
  const auto& b = *next;
  const double span = b.time - a.time;
  // Keys at 0 and 0.4 with y 1 and 1.1, sampled at 0.1, give 0.1 / 0.4 = 0.25 and so y = 1.025.
  // With sorted keys a.time <= t < b.time, so the span is positive here.
  out(a, b, span > 0 ? static_cast<float>((t - a.time) / span) : 1.0f);
  return true;
}

}  // namespace

// Interpolates the stored vectors linearly. Rotations go through SampleRotation instead, since
// this would blend their Euler degrees.
bool AnimatorController::Track::SampleVector(Channel channel, double t, Vec3* out) const {
  return Around(keys[channel], t, [out](const Key& a, const Key& b, float f) { *out = a.value + (b.value - a.value) * f; });
}

bool AnimatorController::Track::SampleRotation(double t, Quat* out) const {
  return Around(keys[kRotation], t, [out](const Key& a, const Key& b, float f) {
    // Held keys (a pose kept between two equal keys) need no slerp.
    *out = f <= 0 || a.rotation == b.rotation ? a.rotation : math::Slerp(a.rotation, b.rotation, f);
  });
}

// Linear search that returns -1 when nothing matches. ParseStates also calls it while filling the
// list, to spot duplicates.
int AnimatorController::FindState(std::string_view stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

// Expected content errors do not escape as exceptions: ParseError is caught here, and *error is
// written only on failure and only if the pointer is set.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc, std::string name,
                                                                 std::string* error) {
  auto c = std::make_shared<AnimatorController>();
  c->name = std::move(name);
  Parser p;
  try {
    p.ExpectObject(doc, {"defaultState", "ikPass", "crossFade", "parameters", "states", "transitions"});
    ParseParameters(*c, p, doc);
    ParseStates(*c, p, doc);
    c->ikPass = p.Bool(doc, "ikPass", false);
    c->crossFade = static_cast<float>(p.Number(doc, "crossFade", 0));
    if (c->crossFade < 0) {
      Parser::Scope k(p, "crossFade");
      p.Fail("expected a number of 0 or more");
    }
    // Without this key defaultState stays 0, the first state in the file.
    if (doc.contains("defaultState")) {
      Parser::Scope k(p, "defaultState");
      c->defaultState = StateIndex(*c, p, doc["defaultState"]);
    }
    ParseTransitions(*c, p, doc);
  } catch (const ParseError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  return c;
}

// Separates three kinds of failure: an unreadable file, text that is not JSON, and valid JSON that
// does not describe a controller, which FromJson reports.
std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::filesystem::path& file,
                                                                 std::string* error) {
  std::ifstream in(file);
  if (!in) {
    if (error) *error = "cannot be read";
    return nullptr;
  }
  Json doc;
  try {
    doc = Json::parse(in);
  } catch (const Json::exception& e) {  // parse errors and numbers beyond a double
    // The library's text names the line and column.
    if (error) *error = std::string("not valid JSON: ") + e.what();
    return nullptr;
  }
  return FromJson(doc, file.stem().string(), error);
}

// The once flag makes repeated or concurrent calls register a single loader.
void AnimatorController::RegisterLoader() {
  static std::once_flag once;
  std::call_once(once, [] {
    Resources::RegisterLoader<AnimatorController>(
        {".json"}, [](const std::filesystem::path& file, std::string* error) { return LoadFile(file, error); });
  });
}

}  // namespace fw
