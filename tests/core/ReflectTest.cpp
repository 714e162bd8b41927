// Loading objects from JSON, its content errors, method bindings by name, state dumps, templates.
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/StateDump.h"
#include "tests/support/TestSupport.h"

namespace {

// Loads scenes from JSON text into components and checks the resulting fields, references and
// error messages. The component types describe their fields and methods by name, and the same
// descriptions serve loading, calls by name and the state dump. Most tests load a scene through
// the fixture, find an object by name and read its component; the error tests expect a message
// that contains a given fragment. One test swaps the fixture's engine for another that reads
// templates from a temporary folder.
enum class Kind { Ground, Air };

// A plain record rather than a component: it is described through DescribeRecord and loaded as an
// element of Gate's waves.
struct Wave {
  int count = 1;
  Kind kind = Kind::Ground;
  std::vector<float> delays;
  static void DescribeRecord(fw::TypeBuilder<Wave>& t) {
    t.Field("count", &Wave::count).Field("kind", &Wave::kind).Field("delays", &Wave::delays);
  }
};

}  // namespace

// The names follow the order of the enumerators, so "Air" stands for 1. The scene below uses both
// forms, and the error for an unknown name lists these names.
FW_ENUM_NAMES(Kind, "Ground", "Air")

namespace {

class Gate : public fw::Component {
 public:
  FW_COMPONENT(Gate)
  int hp = 10;
  float speed = 1.5f;
  bool open = false;
  std::string label = "gate";
  fw::Vec3 offset{0, 0, 0};
  fw::Color tint;
  Kind kind = Kind::Ground;
  std::vector<Wave> waves;
  fw::Ref<fw::GameObject> target;
  fw::Ref<Gate> partner;
  int lastArg = 0;
  void Open() { open = true; }
  void Damage(int v) { hp -= v; lastArg = v; }
  // The strings given here are the keys accepted under "fields" and the names accepted by Call. A
  // key that is not described, such as "colour", fails the load.
  static void Describe(fw::TypeBuilder<Gate>& t) {
    t.Field("hp", &Gate::hp).Field("speed", &Gate::speed).Field("open", &Gate::open).Field("label", &Gate::label);
    t.Field("offset", &Gate::offset).Field("tint", &Gate::tint).Field("kind", &Gate::kind).Field("waves", &Gate::waves);
    t.Field("target", &Gate::target).Field("partner", &Gate::partner);
    t.Method("Open", &Gate::Open).Method("Damage", &Gate::Damage);
  }
};
FW_REGISTER_COMPONENT(Gate)

class BigGate : public Gate {
 public:
  // Naming Gate as the base is what lets a BigGate load "hp" and answer to "Open" and "Damage",
  // although its own Describe lists only "extra".
  FW_COMPONENT_BASE(BigGate, Gate)
  int extra = 1;
  static void Describe(fw::TypeBuilder<BigGate>& t) { t.Field("extra", &BigGate::extra); }
};
FW_REGISTER_COMPONENT(BigGate)

class Pack : public fw::Component {
 public:
  FW_COMPONENT(Pack)
  std::vector<fw::Ref<fw::GameObject>> items;
  static void Describe(fw::TypeBuilder<Pack>& t) { t.Field("items", &Pack::items); }
};
FW_REGISTER_COMPONENT(Pack)

enum class Level : std::int16_t { Low = -1, High = 1 };  // no names: loaded by number

// Holds fields of different widths so that the limits of each can be tested: 64 and 8 bits, a
// 16-bit enum and a float.
class Tally : public fw::Component {
 public:
  FW_COMPONENT(Tally)
  std::int64_t big = 0;
  std::uint8_t small = 0;
  Level level = Level::Low;
  float ratio = 0;
  static void Describe(fw::TypeBuilder<Tally>& t) {
    t.Field("big", &Tally::big).Field("small", &Tally::small).Field("level", &Tally::level).Field("ratio", &Tally::ratio);
  }
};
FW_REGISTER_COMPONENT(Tally)

using ReflectTest = fw::test::EngineTest;

// A refers to objects that come later in the text: "B/Inner" is a path and "b" an id, so
// references can only be resolved once the objects exist. B is inactive and carries the derived
// BigGate, which a Ref<Gate> must accept. Kind appears once as a name and once as a number.
constexpr const char* kScene = R"({"objects": [
  {"name": "A", "id": "a", "position": [1, 2, 3], "components": [
    {"type": "Gate", "fields": {"hp": 4, "speed": 2.5, "open": true, "label": "north", "offset": [0, 1, 0],
      "tint": "#ff000080", "kind": "Air", "waves": [{"count": 3, "kind": 1, "delays": [0.5, 1]}],
      "target": {"ref": "B/Inner"}, "partner": {"ref": "b"}}}]},
  {"name": "B", "id": "b", "active": false, "components": [{"type": "BigGate", "fields": {"extra": 9, "hp": 2}}],
    "children": [{"name": "Inner"}]}
]})";

TEST_F(ReflectTest, LoadsEveryFieldKindAndResolvesForwardReferences) {
  LoadScene(kScene);
  auto* a = engine().scenes().active().Find("A");
  auto* gate = a->GetComponent<Gate>();
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->hp, 4);
  EXPECT_FLOAT_EQ(gate->speed, 2.5f);
  EXPECT_TRUE(gate->open);
  EXPECT_EQ(gate->label, "north");
  // The last two digits of "#ff000080" are the alpha: hex 80 is 128 out of 255.
  EXPECT_FLOAT_EQ(gate->tint.a, 128.0f / 255.0f);
  EXPECT_EQ(gate->kind, Kind::Air);
  ASSERT_EQ(gate->waves.size(), 1u);
  EXPECT_EQ(gate->waves[0].kind, Kind::Air);
  EXPECT_EQ(gate->waves[0].delays, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(gate->target->name, "Inner");
  auto* big = engine().scenes().active().Find("B")->GetComponent<BigGate>();
  EXPECT_EQ(gate->partner.Get(), big) << "a Ref<Gate> takes a derived component";
  EXPECT_EQ(big->hp, 2) << "base fields load on a derived component";
  EXPECT_EQ(big->extra, 9);
  EXPECT_FALSE(big->created()) << "inactive objects wake only when activated";
  EXPECT_EQ(a->transform()->localPosition, fw::Vec3(1, 2, 3));
}

TEST_F(ReflectTest, ContentErrorsNameFileJsonPathAndExpectation) {
  // Each fragment is only part of the expected message, mostly the JSON path with the reason, so
  // wording around it may change without breaking the test.
  struct Case {
    const char* json;
    const char* fragment;
  } cases[] = {
      {R"({"objects": [{"components": [{"type": "Nope"}]}]})", "/0/components/0: unknown component type \"Nope\""},
      {R"({"objects": [{"components": [{"type": "Gate", "fields": {"hp": "x"}}]}]})", "/0/components/0/fields/hp: expected an integer, got a string"},
      {R"({"objects": [{"components": [{"type": "Gate", "fields": {"colour": 1}}]}]})", "unknown field \"colour\" of component Gate"},
      {R"({"objects": [{"components": [{"type": "Gate", "fields": {"target": {"ref": "ghost"}}}]}]})", "fields/target: reference \"ghost\" names no object"},
      {R"({"objects": [{"components": [{"type": "Gate", "fields": {"kind": "Water"}}]}]})", "unknown name \"Water\", expected one of Ground, Air"},
      {R"({"objects": [{"components": [{"type": "Gate", "fields": {"waves": [{"count": 1, "speed": 2}]}}]}]})", "fields/waves/0: unknown field \"speed\""},
      {R"({"objects": [{"colour": 1}]})", "/0: unknown key \"colour\""},
      {R"({"objects": [{"components": [{"type": "Gate", "fields": {"partner": {"ref": "x"}}}]}, {"id": "x"}]})", "object \"x\" has no component Gate"},
      {R"({"objects": [{"components": [{"type": "Gate", "fields": {"hp": 99999999999}}]}]})", "out of range"},
      {R"({"stuff": []})", "expected a scene"},
  };
  for (const auto& c : cases) {
    // Each case must fail to load; the helper returns the error text, which has to name the source
    // as well as the place in it.
    std::string err = LoadSceneError(c.json);
    EXPECT_NE(err.find("inline.json"), std::string::npos) << err;
    EXPECT_NE(err.find(c.fragment), std::string::npos) << "error was: " << err;
  }
  EXPECT_TRUE(engine().scenes().active().objects().empty()) << "a failed load leaves nothing behind";
}

TEST_F(ReflectTest, MethodBindingsByNameWithArgumentsAndInheritance) {
  LoadScene(kScene);
  auto* big = engine().scenes().active().Find("B")->GetComponent<BigGate>();
  // B is inactive and has not run its create hook, yet calls by name still reach its methods.
  EXPECT_TRUE(big->type().Call(*big, "Open"));
  EXPECT_TRUE(big->open);
  EXPECT_TRUE(big->type().Call(*big, "Damage", 2));
  // The scene loads hp as 2, and the damage of 2 brings it to 0.
  EXPECT_EQ(big->hp, 0);
  EXPECT_FALSE(big->type().Call(*big, "Missing"));
  // Must exist before the refused call below, since it is that call's log output that is checked.
  fw::LogCapture cap;
  EXPECT_FALSE(big->type().Call(*big, "Damage", "two"));
  EXPECT_TRUE(cap.Contains("wrong type"));
}

TEST_F(ReflectTest, StateDumpShowsFieldsAndReferencesByPath) {
  LoadScene(kScene);
  fw::Json dump = fw::DumpScene(engine().scenes().active());
  const fw::Json* a = nullptr;
  // Finds the entry by name, so the test does not depend on the order of objects in the dump.
  for (const auto& o : dump["objects"])
    if (o["name"] == "A") a = &o;
  ASSERT_NE(a, nullptr);
  const fw::Json& fields = (*a)["components"][0]["fields"];
  EXPECT_EQ(fields["hp"], 4);
  EXPECT_EQ(fields["kind"], "Air");
  EXPECT_EQ(fields["target"]["ref"], "B/Inner");
  // A component reference is written as the object's path, a colon and the component's actual
  // type, here BigGate although the field is a Ref<Gate>.
  EXPECT_EQ(fields["partner"]["ref"], "B:BigGate");
}

TEST_F(ReflectTest, TemplatesLoadFromFilesAndSceneEntriesPatchTheirCopy) {
  fw::test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "templates" / "t");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the template is loaded.
  std::ofstream(dir.path() / "templates" / "t" / "gate.json")
      << R"({"name": "GateT", "components": [{"type": "Gate", "fields": {"hp": 5, "target": {"ref": "Child"}}}],
            "children": [{"name": "Child"}]})";
  // The old engine is destroyed before the new one is built. A plain assignment from make_unique
  // would construct the second while the first still existed.
  engine_.reset();
  fw::EngineConfig cfg = MakeConfig();
  cfg.assetsDir = dir.path();
  engine_ = std::make_unique<fw::Engine>(cfg);
  // The first entry patches only hp, to 8, and must keep the template's target. The second patches
  // nothing.
  LoadScene(R"({"objects": [{"template": "t/gate", "name": "G1", "components": [{"type": "Gate", "fields": {"hp": 8}}]},
                            {"template": "t/gate"}]})");
  auto* g1 = engine().scenes().active().Find("G1")->GetComponent<Gate>();
  // The second entry gives no name, so its copy is found under the template's own.
  auto* g2 = engine().scenes().active().Find("GateT")->GetComponent<Gate>();
  EXPECT_EQ(g1->hp, 8);
  EXPECT_EQ(g2->hp, 5);
  EXPECT_EQ(g1->target->transform()->parent(), g1->transform()) << "the template's inner reference points into the copy";
  std::string err = LoadSceneError(R"({"objects": [{"template": "t/missing"}]})");
  EXPECT_NE(err.find("t/missing"), std::string::npos) << err;
}

// An existing component (a template copy's, the Transform) patched by two entries would load its
// fields twice while the first entry's references still wait to be resolved into the old list.
TEST_F(ReflectTest, AnExistingComponentIsPatchedByOneEntryOnly) {
  // The template is made in code, so the scene can use "t/pack" without a file.
  engine().scenes().CreateTemplate("t/pack")->AddComponent<Pack>();
  LoadScene(R"({"objects": [{"name": "A", "id": "a"}, {"name": "B", "id": "b"},
    {"template": "t/pack", "name": "P", "components": [{"type": "Pack", "fields": {"items": [{"ref": "a"}, {"ref": "b"}]}}]},
    {"name": "Two", "components": [{"type": "Pack"}, {"type": "Pack"}]}]})");
  const Pack* pack = engine().scenes().active().Find("P")->GetComponent<Pack>();
  // Two references in the JSON must give two items; fields loaded twice could leave another
  // number.
  ASSERT_EQ(pack->items.size(), 2u);
  EXPECT_EQ(pack->items[1]->name, "B");
  // Three components: the object's Transform and the two new Packs.
  EXPECT_EQ(engine().scenes().active().Find("Two")->components().size(), 3u) << "new components may repeat";

  // Pack already exists on the template's copy, so both entries mean the same component. The error
  // names the second one, index 1, whose longer list must never be loaded over the first.
  std::string err = LoadSceneError(R"({"objects": [{"name": "A", "id": "a"}, {"template": "t/pack", "components": [
    {"type": "Pack", "fields": {"items": [{"ref": "a"}]}},
    {"type": "Pack", "fields": {"items": [{"ref": "a"}, {"ref": "a"}, {"ref": "a"}, {"ref": "a"}, {"ref": "a"}]}}]}]})");
  EXPECT_NE(err.find("/objects/1/components/1: component Pack is already patched"), std::string::npos) << err;
  // The Transform is there before any entry is read, so naming it patches it, and naming it twice
  // is refused in the same way.
  err = LoadSceneError(R"({"objects": [{"components": [{"type": "Transform"}, {"type": "Transform"}]}]})");
  EXPECT_NE(err.find("/objects/0/components/1: component Transform is already patched"), std::string::npos) << err;
}

// Numbers that do not fit their field are refused, never wrapped, truncated or made infinite.
TEST_F(ReflectTest, NumbersBeyondTheirFieldAreRefused) {
  // Several values would turn into valid ones if the high bits were dropped: 256 would become 0 in
  // 8 bits, 65537 would become 1, which is Level::High, and 4294967296 would become 0, which is
  // Kind::Ground. 1e39 lies above the largest float, about 3.4e38, and would become infinite.
  struct Case {
    const char* object;
    const char* fragment;
  } cases[] = {
      {R"({"components": [{"type": "Gate", "fields": {"hp": 18446744073709551615}}]})", "fields/hp: integer 18446744073709551615 is out of range"},
      {R"({"components": [{"type": "Tally", "fields": {"big": 9223372036854775808}}]})", "fields/big: integer 9223372036854775808 is out of range"},
      {R"({"components": [{"type": "Tally", "fields": {"small": 256}}]})", "fields/small: integer 256 is out of range"},
      {R"({"components": [{"type": "Tally", "fields": {"level": 65537}}]})", "fields/level: integer 65537 is out of range"},
      {R"({"components": [{"type": "Gate", "fields": {"kind": 4294967296}}]})", "fields/kind: integer 4294967296 is out of range"},
      {R"({"components": [{"type": "Tally", "fields": {"ratio": 1e39}}]})", "fields/ratio: number 1e+39 is out of range"},
      {R"({"components": [{"type": "Gate", "fields": {"offset": [0, -1e39, 0]}}]})", "fields/offset: number -1e+39 is out of range"},
      {R"({"components": [{"type": "Gate", "fields": {"tint": [1, 1e39, 1]}}]})", "fields/tint: number 1e+39 is out of range"},
      {R"({"scale": 1e39})", "/objects/0/scale: number 1e+39 is out of range"},
      {R"({"rotation": [1e39, 0, 0]})", "/objects/0/rotation: number 1e+39 is out of range"},
      {R"({"layer": 4294967296})", "/objects/0/layer: expected a layer number 0..31"},
  };
  for (const auto& c : cases) {
    // Wraps each case as the only object of a scene, which is why the paths in the fragments start
    // at /objects/0.
    std::string err = LoadSceneError(std::string(R"({"objects": [)") + c.object + "]}");
    EXPECT_NE(err.find(c.fragment), std::string::npos) << "error was: " << err;
  }
  // The counterpart of the refusals: values at the very ends of each range must still load
  // exactly. -32768 and 32767 match no enumerator of Level, but the limit is its 16-bit underlying
  // type, not the listed values.
  LoadScene(R"({"objects": [{"name": "Min", "components": [{"type": "Tally", "fields": {"big": -9223372036854775808, "small": 255, "level": -32768, "ratio": 3.4e38}}]},
                            {"name": "Max", "components": [{"type": "Tally", "fields": {"big": 9223372036854775807, "level": 32767}}]}]})");
  const Tally* low = engine().scenes().active().Find("Min")->GetComponent<Tally>();
  const Tally* high = engine().scenes().active().Find("Max")->GetComponent<Tally>();
  EXPECT_EQ(low->big, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(high->big, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(low->small, 255);
  EXPECT_EQ(static_cast<int>(low->level), -32768);
  EXPECT_EQ(static_cast<int>(high->level), 32767);
  // 3.4e38 lies just below the largest float, so it stays finite.
  EXPECT_FLOAT_EQ(low->ratio, 3.4e38f);
}

}  // namespace
