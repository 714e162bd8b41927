// Fuzzes the designer data loader: arbitrary bytes parsed as JSON and loaded as a scene through
// SceneManager::LoadSceneFromJson, with two probe components whose fields cover every kind the
// field codecs read (numbers of several widths, enums with and without names, vectors, rotations,
// colours, nested arrays, references to objects, transforms, components and templates, assets and
// records). Templates and assets come from fuzz/assets/.
//
// Any input must either load or be refused with a message. A refused load leaves the scene that was
// active before untouched. Integer and enum fields hold exactly the number written and finite
// numbers stay finite. A document that loaded once loads again to the same state, and every loaded
// root copies (Instantiate) to an identical dump.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Instantiate.h"
#include "engine/reflect/StateDump.h"
#include "engine/reflect/TypeInfo.h"

namespace fuzzscene {

enum class Lane { Left, Middle, Right };
// No names: loaded by number only.
enum class Mode : std::int16_t { Off = 0, On = 7 };

struct TextAsset {
  std::string text;
};

struct Step {
  int count = 0;
  Lane lane = Lane::Left;
  std::vector<float> delays;
  fw::Ref<fw::GameObject> at;
  static void DescribeRecord(fw::TypeBuilder<Step>& t) {
    t.Field("count", &Step::count).Field("lane", &Step::lane).Field("delays", &Step::delays).Field("at", &Step::at);
  }
};

struct Plan {
  std::string title;
  Step first;
  std::vector<Step> steps;
  static void DescribeRecord(fw::TypeBuilder<Plan>& t) {
    t.Field("title", &Plan::title).Field("first", &Plan::first).Field("steps", &Plan::steps);
  }
};

}  // namespace fuzzscene

FW_ENUM_NAMES(fuzzscene::Lane, "Left", "Middle", "Right")

namespace fuzzscene {

class Probe : public fw::Component {
 public:
  FW_COMPONENT(Probe)
  bool flag = false;
  int count = 0;
  std::uint8_t small = 0;
  std::int64_t big = 0;
  unsigned int whole = 0;
  float speed = 0;
  double precise = 0;
  std::string label;
  Lane lane = Lane::Left;
  Mode mode = Mode::Off;
  fw::Vec2 v2{0, 0};
  fw::Vec3 v3{0, 0, 0};
  fw::Vec4 v4{0, 0, 0, 0};
  fw::Quat turn{1, 0, 0, 0};
  fw::Color tint;
  std::vector<int> counts;
  std::vector<std::string> names;
  std::vector<std::vector<float>> grid;
  fw::Ref<fw::GameObject> self;
  fw::Ref<fw::Transform> anchor;
  fw::Ref<Probe> partner;
  std::vector<fw::Ref<fw::GameObject>> marks;
  fw::Asset<TextAsset> note;
  Plan plan;
  std::vector<Plan> plans;

  void Poke() { ++count; }
  void Add(int n) { count += n; }

  static void Describe(fw::TypeBuilder<Probe>& t) {
    t.Field("flag", &Probe::flag).Field("count", &Probe::count).Field("small", &Probe::small).Field("big", &Probe::big);
    t.Field("whole", &Probe::whole).Field("speed", &Probe::speed).Field("precise", &Probe::precise);
    t.Field("label", &Probe::label).Field("lane", &Probe::lane).Field("mode", &Probe::mode);
    t.Field("v2", &Probe::v2).Field("v3", &Probe::v3).Field("v4", &Probe::v4).Field("turn", &Probe::turn);
    t.Field("tint", &Probe::tint).Field("counts", &Probe::counts).Field("names", &Probe::names);
    t.Field("grid", &Probe::grid).Field("self", &Probe::self).Field("anchor", &Probe::anchor);
    t.Field("partner", &Probe::partner).Field("marks", &Probe::marks).Field("note", &Probe::note);
    t.Field("plan", &Probe::plan).Field("plans", &Probe::plans);
    t.Method("Poke", &Probe::Poke).Method("Add", &Probe::Add);
  }
};
FW_REGISTER_COMPONENT(Probe)

class BigProbe : public Probe {
 public:
  FW_COMPONENT_BASE(BigProbe, Probe)
  int extra = 0;
  fw::Ref<fw::GameObject> spawn;
  fw::Ref<fw::GameObject> inner;
  std::vector<fw::Ref<Probe>> peers;
  static void Describe(fw::TypeBuilder<BigProbe>& t) {
    t.Field("extra", &BigProbe::extra).Field("spawn", &BigProbe::spawn).Field("inner", &BigProbe::inner);
    t.Field("peers", &BigProbe::peers);
  }
};
FW_REGISTER_COMPONENT(BigProbe)

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_scene: %s\n", what.c_str());
  std::abort();
}

// Integers and enums hold exactly the number written (the load refuses the file otherwise).
template <class T>
void ExpectExact(const fw::Json& written, T loaded, const char* field) {
  if (!written.is_number_integer()) return;
  const __int128 want = written.is_number_unsigned() ? static_cast<__int128>(written.get<std::uint64_t>())
                                                     : static_cast<__int128>(written.get<std::int64_t>());
  if (want != static_cast<__int128>(loaded)) {
    Fail(std::string("field ") + field + " holds " + std::to_string(static_cast<long long>(loaded)) +
         " although the file says " + written.dump());
  }
}

// Finite numbers give finite values (the load refuses the file otherwise).
void ExpectFinite(const fw::Json& written, double loaded, const char* field) {
  if (written.is_number() && std::isfinite(written.get<double>()) && !std::isfinite(loaded))
    Fail(std::string("field ") + field + " is not finite although the file says " + written.dump());
}

// Compares what plain objects' probes hold with what the document wrote.
void CheckWrittenNumbers(const fw::Json& document, const fw::Scene& scene) {
  const std::vector<fw::GameObject*> roots = scene.GetRootObjects();
  const fw::Json& objects = document["objects"];
  for (std::size_t i = 0; i < objects.size() && i < roots.size(); ++i) {
    const fw::Json& spec = objects[i];
    if (spec.contains("layer")) ExpectExact(spec["layer"], roots[i]->layer, "layer");
    if (spec.contains("template") || !spec.contains("components")) continue;
    const auto& components = roots[i]->components();
    if (components.empty() || components[0].get() != roots[i]->transform()) Fail("the Transform is not the first component");
    std::size_t next = 1;
    for (const fw::Json& entry : spec["components"]) {
      if (entry["type"] == "Transform") continue;
      const auto* probe = dynamic_cast<const Probe*>(components.at(next++).get());
      if (!probe || !entry.contains("fields")) continue;
      const fw::Json& f = entry["fields"];
      if (f.contains("count")) ExpectExact(f["count"], probe->count, "count");
      if (f.contains("small")) ExpectExact(f["small"], probe->small, "small");
      if (f.contains("big")) ExpectExact(f["big"], probe->big, "big");
      if (f.contains("whole")) ExpectExact(f["whole"], probe->whole, "whole");
      if (f.contains("lane")) ExpectExact(f["lane"], static_cast<int>(probe->lane), "lane");
      if (f.contains("mode")) ExpectExact(f["mode"], static_cast<std::int16_t>(probe->mode), "mode");
      if (f.contains("speed")) ExpectFinite(f["speed"], probe->speed, "speed");
      if (f.contains("precise")) ExpectFinite(f["precise"], probe->precise, "precise");
      if (f.contains("v3") && f["v3"].is_array() && f["v3"].size() == 3) {
        for (std::size_t k = 0; k < 3; ++k) ExpectFinite(f["v3"][k], probe->v3[static_cast<int>(k)], "v3");
      }
    }
  }
}

constexpr const char* kBaseScene = R"({"objects": [{"name": "Base", "id": "base", "children": [{"name": "Leaf"}],
  "components": [{"type": "Probe", "fields": {"count": 1, "self": {"ref": "base"}}}]}]})";

}  // namespace fuzzscene

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fw::Log::SetConsoleLevel(fw::LogLevel::Error);
  fw::Resources::RegisterLoader<fuzzscene::TextAsset>(
      {".txt"}, [](const std::filesystem::path& file, std::string* error) -> std::shared_ptr<fuzzscene::TextAsset> {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
          *error = "cannot be read";
          return nullptr;
        }
        std::ostringstream text;
        text << in.rdbuf();
        return std::make_shared<fuzzscene::TextAsset>(fuzzscene::TextAsset{text.str()});
      });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzzscene::Fail;
  fw::Json document;
  try {
    document = fw::Json::parse(data, data + size);
  } catch (const fw::Json::exception&) {  // not JSON at all: the file reader's refusal
    return 0;
  }

  fw::EngineConfig config;
  config.assetsDir = FW_FUZZ_ASSETS;
  fw::Engine engine(config);
  fw::SceneManager& scenes = engine.scenes();
  fw::LoadResult base = scenes.LoadSceneFromJson("FuzzBase", fw::Json::parse(fuzzscene::kBaseScene), "base.json");
  if (!base.ok) Fail("the base scene does not load: " + base.error);
  const fw::Json baseDump = fw::DumpScene(scenes.active());

  fw::LoadResult first = scenes.LoadSceneFromJson("Fuzz", document, "fuzz.json");
  // Replaying one file with FW_FUZZ_VERBOSE set shows what the loader made of it.
  static const bool verbose = std::getenv("FW_FUZZ_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "%s\n", first.ok ? fw::DumpScene(scenes.active()).dump(1).c_str() : first.error.c_str());
  if (!first.ok) {
    if (first.error.empty()) Fail("a refused load has no message");
    if (scenes.active().name() != "FuzzBase" || fw::DumpScene(scenes.active()) != baseDump)
      Fail("a refused load changed the active scene: " + first.error);
    engine.Step();
    return 0;
  }
  if (scenes.active().name() != "Fuzz") Fail("a loaded scene is not active");
  const fw::Json firstDump = fw::DumpScene(scenes.active());
  fuzzscene::CheckWrittenNumbers(document, scenes.active());

  fw::LoadResult second = scenes.LoadSceneFromJson("Fuzz", document, "fuzz.json");
  if (!second.ok) Fail("a document that loaded once is refused the second time: " + second.error);
  if (fw::DumpScene(scenes.active()) != firstDump) Fail("loading the same document twice gave different scenes");

  for (fw::GameObject* root : scenes.active().GetRootObjects()) {
    fw::GameObject* copy = fw::Instantiate(root);
    if (!copy) Fail("Instantiate refused a loaded object");
    if (fw::DumpObject(*copy) != fw::DumpObject(*root)) {
      Fail("a copy differs from its original:\n" + fw::DumpObject(*root).dump() + "\n" + fw::DumpObject(*copy).dump());
    }
  }
  engine.RunFrames(2);
  return 0;
}
