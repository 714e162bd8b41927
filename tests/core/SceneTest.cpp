// Scene switching by name and index, background loads with progress, objects that survive loads,
// the duplicate-singleton pattern.
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/Singleton.h"
#include "engine/reflect/SceneLoader.h"
#include "tests/support/TestSupport.h"

namespace {

class Keeper : public fw::Component {
 public:
  FW_COMPONENT(Keeper)
  static inline fw::Ref<Keeper> Instance;
  static inline int destroyed = 0;
  bool survive = true;
  void OnCreate() override { fw::ClaimSingleton(this, Instance, survive); }
  void OnDestroy() override { ++destroyed; }
  static void Describe(fw::TypeBuilder<Keeper>& t) { t.Field("survive", &Keeper::survive); }
};
FW_REGISTER_COMPONENT(Keeper)

class SceneTest : public fw::test::EngineTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "scenes");
    Write("index.json", R"({"scenes": ["First", "Second"]})");
    Write("First.json", R"({"objects": [{"name": "A"}, {"name": "Boot", "components": [{"type": "Keeper"}]}]})");
    Write("Second.json", R"({"objects": [{"name": "B"}, {"name": "Boot", "components": [{"type": "Keeper"}]}]})");
    engine_ = std::make_unique<fw::Engine>(Config());
    Keeper::destroyed = 0;
  }
  fw::EngineConfig Config() const {
    fw::EngineConfig c = MakeConfig();
    c.assetsDir = dir_.path();
    return c;
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_.path() / "scenes" / name) << text; }
  fw::Scene& active() { return engine().scenes().active(); }
  fw::test::TempDir dir_;
};

TEST_F(SceneTest, SceneListNamesAndIndexZero) {
  EXPECT_EQ(engine().scenes().SceneNameAt(0), "First");
  EXPECT_EQ(engine().scenes().SceneIndexOf("Second"), 1);
  EXPECT_FALSE(engine().scenes().SceneNameAt(2).has_value());
}

TEST_F(SceneTest, LoadSceneSwitchesAtTheEndOfTheFrameAndKeepsSurvivors) {
  ASSERT_TRUE(engine().scenes().LoadSceneNow("First").ok);
  fw::Ref<Keeper> first = Keeper::Instance;
  ASSERT_TRUE(first);
  engine().scenes().LoadScene(1);
  EXPECT_NE(active().Find("A"), nullptr) << "nothing changes before the end of the frame";
  Frames(1);
  EXPECT_EQ(active().name(), "Second");
  EXPECT_EQ(active().Find("A"), nullptr);
  EXPECT_NE(active().Find("B"), nullptr);
  Frames(1);
  EXPECT_EQ(Keeper::Instance.Get(), first.Get()) << "the surviving singleton stays the instance";
  EXPECT_EQ(Keeper::destroyed, 1) << "the later duplicate destroyed itself";
  EXPECT_EQ(engine().scenes().persistent().objects().size(), 1u);
}

TEST_F(SceneTest, BackgroundLoadReportsProgressAndHoldsAtActivation) {
  auto op = engine().scenes().LoadSceneAsync("Second");
  op->allowSceneActivation = false;
  // The file is read on a worker thread; give it real time (bounded) to finish.
  for (int i = 0; i < 2000 && op->progress() < 0.9f; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(active().name(), "Second");
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(active().name(), "Second");
}

TEST_F(SceneTest, ABrokenSceneKeepsTheCurrentOneAndSaysWhy) {
  Write("Broken.json", R"({"objects": [{"components": [{"type": "Unknown"}]}]})");
  ASSERT_TRUE(engine().scenes().LoadSceneNow("First").ok);
  fw::LoadResult r = engine().scenes().LoadSceneNow("Broken");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("Broken.json: /objects/0/components/0: unknown component type"), std::string::npos) << r.error;
  EXPECT_EQ(active().name(), "First");
  Write("NotJson.json", "{oops");
  r = engine().scenes().LoadSceneNow("NotJson");
  EXPECT_NE(r.error.find("not valid JSON"), std::string::npos) << r.error;
  // The JSON reader refuses numbers beyond a double with its own kind of error.
  Write("Huge.json", R"({"objects": [{"position": [1e400, 0, 0]}]})");
  r = engine().scenes().LoadSceneNow("Huge");
  EXPECT_NE(r.error.find("Huge.json: not valid JSON"), std::string::npos) << r.error;
  EXPECT_EQ(active().name(), "First");
}

// A file deep enough to run the loader out of stack is a content error naming the file and the
// path where the bound was crossed; the current scene stays.
TEST_F(SceneTest, NestingAndTemplateChainsBeyondTheBoundsAreContentErrors) {
  constexpr int kMax = fw::SceneLoader::kMaxDepth;
  // `levels` objects, each the only child of the one before; the last is `leaf`.
  auto chainOf = [](int levels, const std::string& leaf = R"({"name": "leaf"})") {
    std::string open, close;
    for (int i = 1; i < levels; ++i) {
      open += R"({"name": "n", "children": [)";
      close += "]}";
    }
    return open + leaf + close;
  };
  auto nested = [&](int levels) { return R"({"objects": [)" + chainOf(levels) + "]}"; };
  auto writeTemplate = [&](const std::string& name, const std::string& text) {
    std::filesystem::create_directories(dir_.path() / "templates" / "chain");
    std::ofstream(dir_.path() / "templates" / "chain" / (name + ".json")) << text;
  };
  // A chain of templates each including the next, ending in a plain object.
  constexpr int kChain = 1000;  // far past the bound; the loader stops reading at it
  for (int i = 0; i < kChain; ++i)
    writeTemplate("t" + std::to_string(i),
                  i + 1 < kChain ? R"({"template": "chain/t)" + std::to_string(i + 1) + R"("})" : R"({"name": "end"})");
  // A template of 40 levels: fine alone, too deep 30 levels down in another template.
  writeTemplate("tall", chainOf(40));
  writeTemplate("taller", chainOf(30, R"({"template": "chain/tall"})"));

  const std::string deepPath = "/objects/0" + [] {
    std::string p;
    for (int i = 1; i < kMax; ++i) p += "/children/0";
    return p;
  }();
  struct Case {
    std::string scene;
    std::vector<std::string> says;
  };
  const Case cases[] = {
      {nested(20000), {"TooDeep.json: " + deepPath + "/children/0: objects nest more than 64 levels deep"}},
      {nested(kMax + 1), {"TooDeep.json: " + deepPath + "/children/0: objects nest more than 64 levels deep"}},
      {R"({"objects": [{"template": "chain/t0"}]})",
       {"TooDeep.json: /objects/0/template: ", "chain/t0.json", "chain/t15.json",
        "template \"chain/t16\": templates include templates more than 16 deep"}},
      {R"({"objects": [{"template": "chain/taller"}]})",
       {"chain/taller.json", "objects nest more than 64 levels deep"}},
  };
  ASSERT_TRUE(engine().scenes().LoadSceneNow("First").ok);
  for (const Case& c : cases) {
    Write("TooDeep.json", c.scene);
    const fw::LoadResult r = engine().scenes().LoadSceneNow("TooDeep");
    EXPECT_FALSE(r.ok);
    for (const std::string& part : c.says)
      EXPECT_NE(r.error.find(part), std::string::npos) << part << " in " << r.error.substr(0, 2000);
    EXPECT_EQ(active().name(), "First");
  }
  // At the bounds themselves everything loads.
  Write("Deep.json", nested(kMax));
  EXPECT_TRUE(engine().scenes().LoadSceneNow("Deep").ok);
  writeTemplate("c15", R"({"name": "end"})");
  for (int i = 14; i >= 0; --i)
    writeTemplate("c" + std::to_string(i), R"({"template": "chain/c)" + std::to_string(i + 1) + R"("})");
  Write("Chain.json", R"({"objects": [{"template": "chain/c0"}, {"template": "chain/tall"}]})");
  const fw::LoadResult r = engine().scenes().LoadSceneNow("Chain");
  EXPECT_TRUE(r.ok) << r.error;
}

}  // namespace
