// Lifecycle order, activation cascades, destroy delays and handles, instantiate remapping.
#include <string>
#include <vector>

#include "engine/core/CoreAccess.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/Instantiate.h"
#include "tests/support/TestSupport.h"

namespace {

// Follows component hooks by having Tracer write its tag and the hook's name into a shared list.
// Tests compare the whole list, so a missing, extra or misplaced call fails alike, and they clear
// it just before the step they examine. Frames moves the engine on between steps. Other tests
// watch handles go empty, or copy objects and compare the fields that Tracer describes.
std::vector<std::string> gTrace;

class Tracer : public fw::Component {
 public:
  FW_COMPONENT(Tracer)
  std::string tag = "t";
  int hp = 3;
  fw::Ref<fw::GameObject> other;
  fw::Ref<Tracer> peer;
  void OnCreate() override { gTrace.push_back(tag + ":create"); }
  void OnEnable() override { gTrace.push_back(tag + ":enable"); }
  void OnStart() override { gTrace.push_back(tag + ":start"); }
  void OnUpdate() override { gTrace.push_back(tag + ":update"); }
  void OnLateUpdate() override { gTrace.push_back(tag + ":late"); }
  void OnDisable() override { gTrace.push_back(tag + ":disable"); }
  void OnDestroy() override { gTrace.push_back(tag + ":destroy"); }
  void Hit() { --hp; }
  static void Describe(fw::TypeBuilder<Tracer>& t) {
    t.Field("tag", &Tracer::tag).Field("hp", &Tracer::hp).Field("other", &Tracer::other).Field("peer", &Tracer::peer);
    t.Method("Hit", &Tracer::Hit);
  }
};
FW_REGISTER_COMPONENT(Tracer)

// Spawns a child in OnUpdate and destroys itself: lists change while they are walked.
class Spawner : public fw::Component {
 public:
  FW_COMPONENT(Spawner)
  int spawned = 0;
  void OnUpdate() override {
    // The counter rises on each update, but only the first one, which finds 0, spawns.
    if (spawned++ == 0) {
      auto* t = fw::CreateGameObject("spawned")->AddComponent<Tracer>();
      // Create and enable have already been traced as "t" inside AddComponent; start and what
      // follows use "s".
      t->tag = "s";
    }
  }
};
FW_REGISTER_COMPONENT(Spawner)

class LifecycleTest : public fw::test::EngineTest {
 protected:
  // The list is global and outlives a test, so each one starts by emptying it.
  void SetUp() override {
    EngineTest::SetUp();
    gTrace.clear();
  }
  Tracer* Make(const std::string& tag, fw::GameObject* parent = nullptr) {
    auto* go = fw::CreateGameObject(tag, parent);
    auto* t = go->AddComponent<Tracer>();
    // AddComponent has already run create and enable when the object is active, so only later
    // hooks carry this tag.
    t->tag = tag;
    return t;
  }
};

TEST_F(LifecycleTest, HooksRunInDocumentedOrder) {
  Make("a");
  // AddComponent on an active object runs create and enable at once (with the default tag).
  EXPECT_EQ(gTrace, (std::vector<std::string>{"t:create", "t:enable"}));
  gTrace.clear();
  Frames(2);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"a:start", "a:update", "a:late", "a:update", "a:late"}));
}

TEST_F(LifecycleTest, DeactivatingAParentCascadesAndSkipsChildrenAlreadyOff) {
  Tracer* parent = Make("p");
  Tracer* child = Make("c", parent->gameObject());
  Tracer* off = Make("o", parent->gameObject());
  // Switched off by its own flag before the parent is, so the parent's change must neither disable
  // it a second time nor wake it later.
  off->gameObject()->SetActive(false);
  Frames(1);
  gTrace.clear();

  parent->gameObject()->SetActive(false);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"p:disable", "c:disable"}));
  EXPECT_FALSE(child->isActiveAndEnabled());
  gTrace.clear();
  Frames(1);
  EXPECT_TRUE(gTrace.empty()) << "inactive objects must not update";

  parent->gameObject()->SetActive(true);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"p:enable", "c:enable"}));
  // Reactivating the parent leaves this child's own flag off, so it stays inactive.
  EXPECT_FALSE(off->gameObject()->activeInHierarchy());
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesOnFirstActivation) {
  auto* go = fw::CreateGameObject("late");
  go->SetActive(false);
  auto* t = go->AddComponent<Tracer>();
  EXPECT_TRUE(gTrace.empty());
  Frames(1);
  // Adding a component to an inactive object runs no hook, and passing frames do not change that;
  // only the activation below does.
  EXPECT_FALSE(t->created());
  go->SetActive(true);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"t:create", "t:enable"}));
}

TEST_F(LifecycleTest, DisabledComponentStopsUpdatingButKeepsItsStart) {
  Tracer* a = Make("a");
  Frames(1);
  a->SetEnabled(false);
  // Cleared after SetEnabled so that the disable entry does not count against the empty list
  // expected below.
  gTrace.clear();
  Frames(1);
  EXPECT_TRUE(gTrace.empty());
  a->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"a:enable", "a:update", "a:late"})) << "start runs once only";
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndEmptiesHandles) {
  Tracer* a = Make("a");
  Frames(1);
  fw::Ref<Tracer> ref(a);
  fw::Ref<fw::GameObject> goRef(a->gameObject());
  // Called between frames, so the object still gets the whole next frame: update and late run
  // before disable and destroy.
  fw::Destroy(a->gameObject());
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  gTrace.clear();
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"a:update", "a:late", "a:disable", "a:destroy"}))
      << "the object lives through the frame it was destroyed in";
}

TEST_F(LifecycleTest, DestroyWithDelayUsesGameTime) {
  Tracer* a = Make("a");
  fw::Ref<Tracer> ref(a);
  fw::Destroy(a->gameObject(), 0.5f);
  // The two checks lie on either side of 30 frames, which fits 0.5 seconds at 60 frames per
  // second. The object must be alive after 29 frames and gone after 31, so the exact frame does
  // not matter.
  Frames(29);
  EXPECT_TRUE(ref);
  Frames(2);
  EXPECT_FALSE(ref);

  Tracer* b = Make("b");
  fw::Ref<Tracer> refB(b);
  fw::Destroy(b->gameObject(), 0.5f);
  fw::Time::SetTimeScale(0);
  // 120 frames is about four times the delay if game time were running.
  Frames(120);
  EXPECT_TRUE(refB) << "time scale 0 freezes delayed destroys";
  // The frozen frames used up none of the delay, so b again needs the full 0.5 seconds, and 31
  // frames cover it.
  fw::Time::SetTimeScale(1);
  Frames(31);
  EXPECT_FALSE(refB);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysChildrenFirst) {
  Tracer* p = Make("p");
  Make("c", p->gameObject());
  Frames(1);
  gTrace.clear();
  fw::Destroy(p->gameObject());
  Frames(1);
  // Update, late and disable go from parent to child, and both disables come before the first
  // destroy. Only the destroy hooks run from child to parent.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"p:update", "c:update", "p:late", "c:late", "p:disable", "c:disable",
                                              "c:destroy", "p:destroy"}));
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
  fw::CreateGameObject("spawner")->AddComponent<Spawner>();
  Frames(1);
  // The spawned component is created and enabled within the spawner's update but gets no start,
  // update or late in that frame.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"t:create", "t:enable"}));
  gTrace.clear();
  Frames(1);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"s:start", "s:update", "s:late"}));
}

TEST_F(LifecycleTest, InstantiateRemapsInternalReferencesAndKeepsOuterOnes) {
  auto* outside = fw::CreateGameObject("outside");
  auto* root = engine().scenes().CreateTemplate("test/pair");
  auto* child = engine().scenes().templates().CreateObject("child", root);
  // Attach takes the component type as a value and does not return a Tracer pointer, hence the
  // cast.
  auto* rootT = static_cast<Tracer*>(fw::CoreAccess::Attach(root, fw::ComponentType::Of<Tracer>()));
  auto* childT = static_cast<Tracer*>(fw::CoreAccess::Attach(child, fw::ComponentType::Of<Tracer>()));
  // The two peers form a cycle, root to child and child to root, so remapping is checked in both
  // directions, while other points outside the copied tree.
  rootT->peer = childT;
  rootT->other = outside;
  childT->peer = rootT;
  childT->hp = 7;

  fw::GameObject* copy = fw::Instantiate(root);
  ASSERT_NE(copy, nullptr);
  auto* copyRoot = copy->GetComponent<Tracer>();
  // Searched below the copy's own transform, so the template's child of the same name cannot be
  // found by mistake.
  auto* copyChild = copy->transform()->Find("child")->gameObject()->GetComponent<Tracer>();
  EXPECT_EQ(copyRoot->peer.Get(), copyChild) << "a reference inside the copy points to the copy";
  EXPECT_EQ(copyChild->peer.Get(), copyRoot);
  EXPECT_EQ(copyRoot->other.Get(), outside) << "a reference outside the copy is kept";
  EXPECT_EQ(copyChild->hp, 7);
  EXPECT_FALSE(rootT->created()) << "templates never run hooks";
  EXPECT_TRUE(copyRoot->created());
}

TEST_F(LifecycleTest, InstantiateOfALiveObjectCopiesItsCurrentState) {
  Tracer* boss = Make("boss");
  Frames(1);
  // Differs from the default of 3, so a copy built from defaults instead of the live object would
  // fail.
  boss->hp = 1;
  fw::GameObject* copy = fw::Instantiate(boss->gameObject());
  EXPECT_EQ(copy->GetComponent<Tracer>()->hp, 1);
  EXPECT_EQ(copy->GetComponent<Tracer>()->tag, "boss");
}

}  // namespace
