/*
 * Plays a JSON scenario against a live engine, one step object at a time, and turns the outcome
 * into an exit status. RunFile reads the document and settles a default scene, Run loads the scene
 * and hands the steps in order to Step, and the first non-zero result ends the run. Steps share
 * state through the runner: the time server that the first networkTime step starts, the last
 * autoplay report that expectReport reads, and the regions that WriteRegions saves afterwards.
 */
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>

#include "app/NetworkTimeServer.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/device/Clock.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/DateTime.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/SceneLoader.h"
#include "engine/reflect/StateDump.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "game/battle/AutoplayBot.h"
#include "game/economy/InternetTime.h"

namespace fw::app {

ScenarioRunner::ScenarioRunner(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

ScenarioRunner::~ScenarioRunner() = default;

int ScenarioRunner::RunFile(const std::filesystem::path& file, const std::string& sceneOverride) {
  Json doc;
  LoadResult r = SceneLoader::ReadJson(file, &doc);
  if (!r.ok) {
    out_ << "scenario: " << Printable(r.error) << "\n";
    return 2;
  }
  // From the command line, a scenario that names no scene starts in the first one.
  std::string scene = sceneOverride;
  // A document that names a scene leaves the override empty, and Run then reads the name itself. A
  // document that is not an object also gets the default here, but Run refuses it before loading
  // anything.
  if (scene.empty() && !(doc.is_object() && doc.contains("scene")))
    scene = engine_.scenes().SceneNameAt(0).value_or("");
  return Run(doc, file.string(), scene);
}

// The override beats the scenario's own scene; with neither, the steps act on whatever is already
// loaded. Quit is requested only after every step has passed, so after a failure the engine is
// left as the failing step left it.
int ScenarioRunner::Run(const Json& scenario, const std::string& label, const std::string& sceneOverride) {
  label_ = label;
  if (!scenario.is_object() || !scenario.contains("steps") || !scenario["steps"].is_array()) {
    out_ << "scenario " << Printable(label_) << ": expected {\"scene\": ..., \"steps\": [...]}\n";
    return 2;
  }
  std::string scene = sceneOverride;
  if (scene.empty() && scenario.contains("scene") && scenario["scene"].is_string()) scene = scenario["scene"];
  if (!scene.empty()) {
    LoadResult r = engine_.scenes().LoadSceneNow(scene);
    if (!r.ok) {
      out_ << "scenario " << Printable(label_) << ": " << Printable(r.error) << "\n";
      return 2;
    }
  }
  const Json& steps = scenario["steps"];
  for (std::size_t i = 0; i < steps.size(); ++i) {
    int rc = 0;
    try {
      rc = Step(steps[i], i);
    } catch (const Json::exception& e) {
      // A value of the wrong kind where a step reads one (a number for a key, text for a count).
      rc = Bad(i, std::string("unexpected value: ") + e.what());
    }
    if (rc != 0) return rc;
  }
  engine_.Quit();
  out_ << "scenario " << Printable(label_) << ": " << steps.size() << " steps passed\n";
  return 0;
}

// For a step that is malformed or names content that cannot be loaded: status 2. Step numbers in
// messages count from 0, as in the JSON array.
int ScenarioRunner::Bad(std::size_t index, const std::string& why) {
  out_ << "scenario " << Printable(label_) << ": step " << index << ": " << Printable(why) << "\n";
  return 2;
}

// For a well-formed step whose action or expectation did not come true: status 1, which lets a
// caller tell a failed check from a broken scenario.
int ScenarioRunner::Failed(std::size_t index, const std::string& why) {
  out_ << "scenario " << Printable(label_) << ": step " << index << " failed: " << Printable(why) << "\n";
  return 1;
}

namespace {
// "2027-01-05T10:00:00" (a space may stand for the 'T') is a local wall time; a trailing 'Z' makes it
// universal time. Fractions and offsets are not accepted.
std::optional<DateTime> ParseClockText(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  char sep = 0;
  int used = 0;
  // The result is 7 because %n stores the characters read so far without counting as a conversion.
  // For "2027-01-05T10:00:00Z" used becomes 19 and the rest is "Z".
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &se, &used) != 7) {
    return std::nullopt;
  }
  // The widths in the format are only upper limits, so "2027-1-5T1:00:00" would scan as well; the
  // length test refuses it, since the full form has 19 characters.
  if ((sep != 'T' && sep != ' ') || text.size() < 19 || !DateTime::IsValid(y, mo, d, h, mi, se)) return std::nullopt;
  const std::string rest = text.substr(static_cast<std::size_t>(used));
  if (!rest.empty() && rest != "Z") return std::nullopt;
  return DateTime(y, mo, d, h, mi, se, rest == "Z" ? DateTimeKind::Utc : DateTimeKind::Local);
}

// Numbers in a scenario come from a file: each is checked against the type it lands in, so a value
// no int or float holds (1e300, 4294967297) is a malformed step, never a silent wrap or an undefined
// conversion.
bool ReadInt(const Json& j, int* out) {
  // Unsigned goes first because the JSON library also calls unsigned values integers, and one
  // above the signed 64-bit range would wrap in the branch below. A value written as 2.0 is a
  // float and is refused.
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
  } else if (j.is_number_integer()) {
    const std::int64_t v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  } else {
    return false;
  }
  *out = j.get<int>();
  return true;
}

bool ReadFloat(const Json& j, float* out) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  // Compared while still a double, since 1e300 is finite there but has no float to convert to.
  // Whole numbers are accepted too.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  *out = static_cast<float>(v);
  return true;
}

const char* kIntRange = "a whole number from -2147483648 to 2147483647";
const char* kFloatRange = "a number within the range of a float";

// When only the second coordinate is bad, out->x has already been written, so callers must drop
// the point on false.
bool ReadPoint(const Json& j, Vec2* out) {
  return j.is_array() && j.size() == 2 && ReadFloat(j[0], &out->x) && ReadFloat(j[1], &out->y);
}

// Whether `actual` holds everything `expected` names: objects by their listed keys, arrays element by
// element (same length), other values equal.
bool Holds(const Json& actual, const Json& expected) {
  // Extra keys in actual are ignored at every depth: {"won": true} holds in {"level": 3, "won":
  // true}, and an empty object holds in any object.
  if (expected.is_object()) {
    if (!actual.is_object()) return false;
    for (const auto& [key, value] : expected.items())
      if (!actual.contains(key) || !Holds(actual[key], value)) return false;
    return true;
  }
  // Arrays get no such leeway: [1, 2] does not hold in [1, 2, 3], though objects inside an array
  // are again matched by their listed keys.
  if (expected.is_array()) {
    if (!actual.is_array() || actual.size() != expected.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (!Holds(actual[i], expected[i])) return false;
    return true;
  }
  return actual == expected;
}

}  // namespace

// Runs the engine until the queued touch events are used up, and steps at least one frame even if
// the script reports done at once. The caller queues its events first.
void ScenarioRunner::PlayScript() {
  // A touch step lasts as many frames as its scripted events need.
  do {
    engine_.Step();
  } while (!Input::Script().done());
}

// Takes the first match in scene and object order. The object text may be a bare name or a full
// path, and when empty any object will do. An object that matches but lacks the component does not
// end the search, so a namesake further on can still be found.
Component* ScenarioRunner::FindComponent(const std::string& type, const std::string& object) const {
  for (Scene* scene : engine_.scenes().liveScenes()) {
    for (const auto& go : scene->objects()) {
      if (!object.empty() && go->name != object && ObjectPath(*go) != object) continue;
      if (Component* c = go->GetComponent(type)) return c;
    }
  }
  return nullptr;
}

// Picks the action by testing keys in the order below, not in the order they are written, and the
// first hit wins: {"frames": 5, "tap": "x"} only runs frames. Other keys in the step serve as
// arguments, so a new action must not reuse an argument name such as "object" or "int". A value of
// the wrong kind may throw here; Run catches it and reports a malformed step.
int ScenarioRunner::Step(const Json& step, std::size_t i) {
  if (!step.is_object() || step.empty()) return Bad(i, "expected an object with one action");
  if (step.contains("frames")) {
    int frames = 0;
    if (!ReadInt(step["frames"], &frames) || frames < 0) return Bad(i, "frames: expected a count from 0 to 2147483647");
    engine_.RunFrames(frames);
    return 0;
  }
  if (step.contains("seconds")) {
    if (!step["seconds"].is_number()) return Bad(i, "seconds: expected a number");
    // Counted in frames of the fixed step, so a frozen time scale does not hang the run.
    const double frames = std::ceil(step["seconds"].get<double>() / engine_.config().frameStep - 1e-6);
    // The 1e-6 taken off before rounding up absorbs division error: a quotient of 30.0000000001
    // gives 30 frames, while 30.5 still gives 31. The range test is written as a negation so that
    // NaN fails it too, and it has to precede the cast to int.
    if (!(frames >= 0 && frames <= std::numeric_limits<int>::max())) return Bad(i, "seconds: out of range");
    engine_.RunFrames(static_cast<int>(frames));
    return 0;
  }
  if (step.contains("timeScale")) {
    float scale = 0;
    if (!ReadFloat(step["timeScale"], &scale) || scale < 0)
      return Bad(i, "timeScale: expected a finite number of 0 or more");
    Time::SetTimeScale(scale);
    return 0;
  }
  if (step.contains("clock")) {
    const std::optional<DateTime> at = step["clock"].is_string() ? ParseClockText(step["clock"]) : std::nullopt;
    if (!at) return Bad(i, "clock: expected \"YYYY-MM-DDThh:mm:ss\" (local) or with a trailing Z (universal)");
    Clock::SetFixedNow(*at);
    return 0;
  }
  if (step.contains("advanceClock")) {
    const Json& by = step["advanceClock"];
    if (!by.is_number() || !std::isfinite(by.get<double>())) return Bad(i, "advanceClock: expected seconds");
    // The wall clock moves on its own here, so a scenario that did not set it starts from now.
    if (!Clock::HasOverride()) Clock::SetFixedNow(Clock::UtcNow());
    Clock::Advance(by.get<double>());
    return 0;
  }
  if (step.contains("timeZone")) {
    if (!step["timeZone"].is_string() || !Clock::SetTimeZone(step["timeZone"].get<std::string>())) {
      return Bad(i, "timeZone: expected a zone name such as \"Europe/Berlin\" or \"UTC\"");
    }
    return 0;
  }
  if (step.contains("networkTime")) {
    if (!step["networkTime"].is_string()) return Bad(i, "networkTime: expected a Date header text or \"offline\"");
    // Started once and kept for later networkTime steps. The member is set only after Start
    // succeeds, so it never holds a server that has no address.
    if (!timeServer_) {
      auto server = std::make_unique<NetworkTimeServer>();
      std::string error;
      if (!server->Start(error)) return Failed(i, "networkTime: " + error);
      timeServer_ = std::move(server);
      HttpClient::Instance().SetSettleBeforeFrame(true);
    }
    const std::string answer = step["networkTime"];
    // The one reserved word; any other text, even one that is no date, is sent as the header.
    if (answer == "offline") {
      game::InternetTime::SetTimeSourceOverride(timeServer_->OfflineAddress());
    } else {
      // The header is set before the address is switched, so a request made to the server after
      // the switch cannot meet the previous text.
      timeServer_->Answer(answer);
      game::InternetTime::SetTimeSourceOverride(timeServer_->Address());
    }
    return 0;
  }
  if (step.contains("pause")) {
    if (!step["pause"].is_boolean()) return Bad(i, "pause: expected true or false");
    engine_.Pause(step["pause"].get<bool>());
    return 0;
  }
  if (step.contains("call")) {
    if (!step["call"].is_string()) return Bad(i, "call: expected \"Type.Method\"");
    std::string call = step["call"];
    // Splits at the first dot: the part before it is the component type, all after it the method
    // name.
    auto dot = call.find('.');
    if (dot == std::string::npos) return Bad(i, "call: expected \"Type.Method\"");
    std::string object = step.contains("object") && step["object"].is_string() ? step["object"].get<std::string>() : "";
    Component* c = FindComponent(call.substr(0, dot), object);
    if (!c) return Failed(i, "no live component " + call.substr(0, dot) + (object.empty() ? "" : " on " + object));
    Json arg = step.contains("arg") ? step["arg"] : Json(nullptr);
    // Numbers are checked against the method's declared argument before the call. A missing "arg"
    // is null, which both readers refuse, so an Int or Float method needs one. A method that is
    // not found skips the check and goes to Call, where a false result fails the step with status
    // 1.
    if (const MethodDesc* m = c->type().FindMethod(call.substr(dot + 1))) {
      int n = 0;
      float f = 0;
      if (m->arg == MethodDesc::Arg::Int && !ReadInt(arg, &n)) return Bad(i, std::string("arg: expected ") + kIntRange);
      if (m->arg == MethodDesc::Arg::Float && !ReadFloat(arg, &f))
        return Bad(i, std::string("arg: expected ") + kFloatRange);
    }
    if (!c->type().Call(*c, call.substr(dot + 1), arg)) return Failed(i, "cannot call " + call);
    return 0;
  }
  if (step.contains("setPref")) {
    // A key that is not text throws on this conversion, which ends as a malformed step and not as
    // a failed one.
    std::string key = step["setPref"];
    int n = 0;
    float f = 0;
    if (step.contains("int")) {
      if (!ReadInt(step["int"], &n)) return Bad(i, std::string("setPref: int: expected ") + kIntRange);
      Prefs::SetInt(key, n);
    } else if (step.contains("float")) {
      if (!ReadFloat(step["float"], &f)) return Bad(i, std::string("setPref: float: expected ") + kFloatRange);
      Prefs::SetFloat(key, f);
    } else if (step.contains("string")) {
      Prefs::SetString(key, step["string"].get<std::string>());
    } else {
      return Bad(i, "setPref: give \"int\", \"float\" or \"string\"");
    }
    Prefs::CommitPending();
    return 0;
  }
  if (step.contains("deletePref")) {
    Prefs::DeleteKey(step["deletePref"].get<std::string>());
    return 0;
  }
  if (step.contains("printPref")) {
    std::string key = step["printPref"];
    out_ << key << " = ";
    if (!Prefs::HasKey(key)) out_ << "(absent)";
    else
      out_ << "int " << Prefs::GetInt(key) << ", float " << Prefs::GetFloat(key) << ", string \""
           << Prefs::GetString(key) << "\"";
    out_ << "\n";
    return 0;
  }
  if (step.contains("expectPref")) {
    std::string key = step["expectPref"];
    if (step.contains("int")) {
      int want = 0;
      if (!ReadInt(step["int"], &want)) return Bad(i, std::string("expectPref: int: expected ") + kIntRange);
      // The fallback is chosen to differ from the wanted value, so an absent key cannot pass:
      // expecting 0 falls back to -1, expecting 5 falls back to 0.
      const int got = Prefs::GetInt(key, want == 0 ? -1 : 0);
      if (got != want) return Failed(i, key + " is " + std::to_string(got) + ", expected " + std::to_string(want));
    } else if (step.contains("float")) {
      float want = 0;
      if (!ReadFloat(step["float"], &want)) return Bad(i, std::string("expectPref: float: expected ") + kFloatRange);
      const float got = Prefs::GetFloat(key, -1e30f);
      // The tolerance is absolute and not scaled to the value: expecting 1.5 accepts 1.50005 and
      // refuses 1.5002.
      if (std::abs(got - want) > 1e-4f)
        return Failed(i, key + " is " + std::to_string(got) + ", expected " + std::to_string(want));
    } else if (step.contains("string")) {
      // The fallback is a lone control character, so expecting an empty string does not pass for a
      // key that is missing.
      std::string want = step["string"], got = Prefs::GetString(key, "\x01");
      if (got != want) return Failed(i, key + " is \"" + got + "\", expected \"" + want + "\"");
    } else if (step.contains("absent")) {
      // Only the presence of "absent" in the step matters; its value is not read.
      if (Prefs::HasKey(key)) return Failed(i, key + " is present");
    } else {
      return Bad(i, "expectPref: give \"int\", \"float\", \"string\" or \"absent\"");
    }
    return 0;
  }
  if (step.contains("region")) {
    if (!step["region"].is_string() || !step.contains("object") || !step["object"].is_string())
      return Bad(i, "region: expected {\"region\": name, \"object\": path of a UI object}");
    const std::string name = step["region"];
    // WriteRegions puts one region on a line with a colon after the name, so a colon or a line
    // break in the name would make that line ambiguous.
    if (name.empty() || name.find_first_of(":\n") != std::string::npos) return Bad(i, "region: a name without ':'");
    const std::string path = step["object"];
    GameObject* go = engine_.scenes().FindObject(path);
    const Widget* w = go ? go->GetComponent<Widget>() : nullptr;
    // An object that is inactive, or hidden through an inactive parent, has no region to report;
    // the step fails instead of giving stale bounds.
    if (!w || !go->activeInHierarchy()) return Failed(i, "region " + path + ": no active UI object");
    const UiBox box = w->UiBounds();
    UiSystem& ui = UiSystem::Get();
    const Vec2 size = ui.screenSize();
    const Vec2 a = ui.UiToScreen(box.min), b = ui.UiToScreen(box.max);
    // Stores fractions of the screen, with y turned over as 1 - y / height. The larger screen y
    // therefore gives y0: on a 500 by 1000 screen, a box with x from 100 to 300 and y from 200 to
    // 400 becomes 0.2, 0.6, 0.6, 0.8.
    Region r{name, std::min(a.x, b.x) / size.x, 1.0f - std::max(a.y, b.y) / size.y, std::max(a.x, b.x) / size.x,
             1.0f - std::min(a.y, b.y) / size.y};
    char line[160];
    std::snprintf(line, sizeof line, "%.4f,%.4f,%.4f,%.4f", r.x0, r.y0, r.x1, r.y1);
    out_ << "region " << name << " " << line << "\n";
    // Names are not checked for duplicates: measuring the same name twice keeps both entries, in
    // step order.
    regions_.push_back(std::move(r));
    return 0;
  }
  if (step.contains("expectActive")) {
    std::string path = step["expectActive"];
    bool want = step.value("value", true);
    GameObject* go = engine_.scenes().FindObject(path);
    // A missing object fails the step even when "value" is false; absent does not count as
    // inactive.
    if (!go) return Failed(i, "no object " + path);
    if (go->activeInHierarchy() != want) return Failed(i, path + (want ? " is not active" : " is active"));
    return 0;
  }
  if (step.contains("autoplay")) {
    const Json& a = step["autoplay"];
    if (!a.is_object()) return Bad(i, "autoplay: expected {\"attempts\": n, \"seconds\": s}");
    // Defaults when the step leaves them out: one attempt within 600 seconds of game time.
    int attempts = 1;
    float seconds = 600;
    if (a.contains("attempts") && !ReadInt(a["attempts"], &attempts)) return Bad(i, std::string("autoplay: attempts: expected ") + kIntRange);
    if (a.contains("seconds") && (!ReadFloat(a["seconds"], &seconds) || seconds < 0))
      return Bad(i, "autoplay: seconds: expected a number of seconds, 0 or more");
    if (attempts < 1) return Bad(i, "autoplay: attempts must be at least 1");
    // A steady player, seeded by the run: the same scenario plays the same way.
    game::AutoplayBot bot(game::BotSkill{0.25f, 5.0f, 0.95f}, engine_.config().seed);
    const double end = engine_.time().time + seconds;
    // Ends on enough reports, on the game-time limit or on a bot failure, whichever comes first.
    // The bot ticks ahead of each engine step, so it acts on the state the previous frame left.
    while (static_cast<int>(bot.reports().size()) < attempts && engine_.time().time < end && bot.failure().empty()) {
      bot.Tick();
      engine_.Step();
    }
    // Tested before the count, so a bot that gave up is reported with its own reason and not as
    // running out of time.
    if (!bot.failure().empty()) return Failed(i, "autoplay: " + bot.failure());
    if (static_cast<int>(bot.reports().size()) < attempts) return Failed(i, "autoplay: the attempts did not end in time");
    // At least one attempt was asked for and that many reports exist by now, so back() has an
    // element. Only the last attempt is kept, and a later autoplay step replaces it.
    lastReport_ = game::ReportsToJson(bot.reports()).back();
    out_ << "autoplay: " << lastReport_.dump() << "\n";
    return 0;
  }
  if (step.contains("expectReport")) {
    // Null until an autoplay step has succeeded, so the order of steps in the scenario matters.
    if (lastReport_.is_null()) return Failed(i, "expectReport: no autoplay step ran before");
    if (!Holds(lastReport_, step["expectReport"]))
      return Failed(i, "the last attempt's report " + lastReport_.dump() + " does not hold " + step["expectReport"].dump());
    return 0;
  }
  if (step.contains("tap")) {
    if (!step["tap"].is_string()) return Bad(i, "tap: expected the path of a UI object");
    const std::string path = step["tap"];
    GameObject* go = engine_.scenes().FindObject(path);
    if (!go) return Failed(i, "tap " + path + ": no such object");
    Vec2 at;
    std::string why;
    // The tap is played as a touch at the point found here and not as a direct call on the object,
    // so it takes the same path as a finger. When there is no such point, the reason in why
    // becomes the failure message.
    if (!UiSystem::Get().TapPoint(*go, at, why)) return Failed(i, "tap " + path + ": " + why);
    out_ << "tap " << path << " at (" << static_cast<int>(at.x) << ", " << static_cast<int>(at.y) << ")\n";
    Input::Script().Tap(at);
    PlayScript();
    return 0;
  }
  if (step.contains("touch") || step.contains("drag") || step.contains("touchDown") || step.contains("touchUp") ||
      step.contains("touchMove")) {
    Vec2 a, b;
    if (step.contains("touch")) {
      if (!ReadPoint(step["touch"], &a)) return Bad(i, "touch: expected [x, y] in screen pixels");
      Input::Script().Tap(a);
      PlayScript();
      return 0;
    }
    if (step.contains("touchDown")) {
      if (!ReadPoint(step["touchDown"], &a)) return Bad(i, "touchDown: expected [x, y]");
      // The finger stays down when this step ends, so later touchMove steps continue the same
      // touch until a touchUp step.
      Input::Script().TouchDown(a);
      PlayScript();
      return 0;
    }
    if (step.contains("touchMove")) {
      if (!ReadPoint(step["touchMove"], &a)) return Bad(i, "touchMove: expected [x, y]");
      Input::Script().MoveTo(a);
      PlayScript();
      return 0;
    }
    if (step.contains("touchUp")) {
      if (!ReadPoint(step["touchUp"], &a)) return Bad(i, "touchUp: expected [x, y]");
      Input::Script().TouchUp();
      PlayScript();
      return 0;
    }
    // Only drag is left here: the other four keys have returned above.
    const Json& d = step["drag"];
    // A missing end reads as null, which ReadPoint refuses. The object test has to come first,
    // because value() throws on anything else.
    if (!d.is_object() || !ReadPoint(d.value("from", Json()), &a) || !ReadPoint(d.value("to", Json()), &b))
      return Bad(i, "drag: expected {\"from\": [x, y], \"to\": [x, y], \"frames\": n}");
    int frames = 10;
    if (d.contains("frames") && (!ReadInt(d["frames"], &frames) || frames < 0))
      return Bad(i, "drag: frames: expected a count from 0 to 2147483647");
    // A count of 0 is accepted and raised to 1; without "frames" the drag is spread over 10.
    Input::Script().Drag(a, b, std::max(1, frames));
    PlayScript();
    return 0;
  }
  if (step.contains("dump")) {
    // Written in the middle of the run, so a scenario can dump the active scene at several moments
    // under different names; the same name overwrites the earlier dump.
    std::ofstream out(step["dump"].get<std::string>());
    if (!out) return Failed(i, "cannot write " + step["dump"].get<std::string>());
    out << DumpScene(engine_.scenes().active()).dump(2) << "\n";
    return 0;
  }
  if (step.contains("echo")) {
    out_ << step["echo"].get<std::string>() << "\n";
    return 0;
  }
  if (step.contains("loadScene")) {
    LoadResult r = engine_.scenes().LoadSceneNow(step["loadScene"].get<std::string>());
    // Counts as bad content with status 2, the same as a start scene that Run cannot load.
    if (!r.ok) return Bad(i, r.error);
    return 0;
  }
  // Empty objects were refused at the top, so there is a first key to name.
  return Bad(i, "unknown step " + step.begin().key());
}

// Writes one line for each region step passed so far, such as "shop:0.2000,0.6000,0.6000,0.8000":
// left, top, right and bottom as fractions of the screen, with the same four decimals the step
// printed. An existing file is replaced, and false means that the stream reported an error.
bool ScenarioRunner::WriteRegions(const std::filesystem::path& file) const {
  std::ofstream out(file);
  for (const Region& r : regions_) {
    char line[160];
    std::snprintf(line, sizeof line, "%.4f,%.4f,%.4f,%.4f", r.x0, r.y0, r.x1, r.y1);
    out << r.name << ":" << line << "\n";
  }
  return static_cast<bool>(out);
}

}  // namespace fw::app
