// The documented order of one frame, across components, routines, timed calls and systems.
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

// Collects the name of each hook as it runs in one shared list and compares that list with the
// expected order of a frame. Probe plays an engine system and prefixes its entries with its name;
// Actor plays a component and adds a routine and a timed call to its hooks. The list is global, so
// the fixture empties it before each test, and the tests clear it again to look at a single frame.
std::vector<std::string> gOrder;

class Probe : public fw::EngineSystem {
 public:
  explicit Probe(std::string n = "sys", int order = 0) : name_(std::move(n)), order_(order) {}
  void OnFrameBegin() override { gOrder.push_back(name_ + ".begin"); }
  void OnFixedStep(double) override { gOrder.push_back(name_ + ".fixed"); }
  void OnAfterUpdate() override { gOrder.push_back(name_ + ".after"); }
  void OnRender() override { gOrder.push_back(name_ + ".render"); }
  void OnEndOfFrame() override { gOrder.push_back(name_ + ".end"); }
  int Order() const override { return order_; }

 private:
  std::string name_;
  int order_;
};

// Has a type of its own so that it can be looked up apart from Probe. Its order of -100 sorts it
// ahead of Probe's 0.
struct LateProbe : Probe {
  LateProbe() : Probe("late", -100) {}
};

class Actor : public fw::Component {
 public:
  FW_COMPONENT(Actor)
  bool addSystem = false;
  void OnStart() override {
    gOrder.push_back("start");
    StartRoutine(Waits());
    InvokeCall("call", 0, [] { gOrder.push_back("timed"); });
  }
  void OnFixedUpdate() override { gOrder.push_back("fixedUpdate"); }
  void OnUpdate() override {
    gOrder.push_back("update");
    if (addSystem) fw::Engine::Get().GetOrAddSystem<LateProbe>();
  }
  void OnLateUpdate() override { gOrder.push_back("lateUpdate"); }
  void OnDestroy() override { gOrder.push_back("destroy"); }
  fw::Routine Waits() {
    co_await fw::NextFrame{};
    gOrder.push_back("routine");
    co_await fw::EndOfFrame{};
    gOrder.push_back("endOfFrameRoutine");
    // Destroying from the end-of-frame routine still takes effect in the same frame, which puts
    // "destroy" before "sys.end" in the expected list.
    fw::Destroy(gameObject());
  }
};

class FrameOrderTest : public fw::test::EngineTest {
 protected:
  fw::EngineConfig MakeConfig() const {
    fw::EngineConfig c = EngineTest::MakeConfig();
    c.fixedStep = c.frameStep;  // one fixed step per frame
    return c;
  }
  // Builds the engine here instead of calling the base SetUp, so that the config with one fixed
  // step per frame is the one used.
  void SetUp() override {
    engine_ = std::make_unique<fw::Engine>(MakeConfig());
    gOrder.clear();
  }
};

TEST_F(FrameOrderTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
  engine().AddSystem<Probe>();
  fw::CreateGameObject("actor")->AddComponent<Actor>();
  Frames(1);  // start, first update; routine and timed call wait for the next frame
  gOrder.clear();
  Frames(1);
  EXPECT_EQ(gOrder, (std::vector<std::string>{"sys.begin", "fixedUpdate", "sys.fixed", "update", "routine", "timed",
                                              "sys.after", "lateUpdate", "sys.render", "endOfFrameRoutine", "destroy",
                                              "sys.end"}));
}

TEST_F(FrameOrderTest, ASystemAddedDuringAFrameJoinsAtTheNextFrame) {
  engine().AddSystem<Probe>();
  auto* actor = fw::CreateGameObject("actor")->AddComponent<Actor>();
  actor->addSystem = true;
  Frames(1);
  int sysAfter = 0, lateAny = 0;
  for (const auto& s : gOrder) {
    sysAfter += s == "sys.after";
    // rfind from position 0 matches only at the start of the text. The dot keeps the actor's
    // "lateUpdate" from being counted.
    lateAny += s.rfind("late.", 0) == 0;
  }
  EXPECT_EQ(sysAfter, 1) << "the walk was not disturbed";
  EXPECT_EQ(lateAny, 0);
  ASSERT_NE(engine().GetSystem<LateProbe>(), nullptr) << "found at once, though";
  gOrder.clear();
  Frames(1);
  ASSERT_FALSE(gOrder.empty());
  EXPECT_EQ(gOrder.front(), "late.begin") << "sorted by order from the next frame on";
}

}  // namespace
