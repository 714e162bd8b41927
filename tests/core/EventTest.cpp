// Multicast event semantics: duplicates, removing one copy, raising over a snapshot, dead targets.
#include <thread>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks how a multicast event holds and calls its subscribers. Counter and Adder are plain
// objects bound by pointer and member function, while Listener is a component that the engine can
// destroy while it is still subscribed. Listener's event is static and outlives a single test, so
// the tests using it clear it before they subscribe.
struct Counter {
  int hits = 0;
  void Hit() { ++hits; }
  // Adds 100 rather than 1, so a call to the wrong method would stand out in hits.
  void Other() { hits += 100; }
  void HitWith(int) { ++hits; }
};

class Listener : public fw::Component {
 public:
  FW_COMPONENT(Listener)
  static inline fw::Event<> OnPing;
  int pings = 0;
  bool removeSelf = false;
  void Ping() {
    ++pings;
    if (removeSelf) OnPing.Remove(this, &Listener::Ping);
  }
};

using EventTest = fw::test::EngineTest;

TEST_F(EventTest, AddingTwiceHoldsTwoCopiesAndRemoveDropsOne) {
  fw::Event<> ev;
  Counter c;
  ev.Add(&c, &Counter::Hit);
  ev.Add(&c, &Counter::Hit);
  ev.Invoke();
  EXPECT_EQ(c.hits, 2);
  ev.Remove(&c, &Counter::Hit);
  ev.Invoke();
  EXPECT_EQ(c.hits, 3);
  ev.Remove(&c, &Counter::Other);  // not present: nothing happens
  ev.Remove(&c, &Counter::Hit);
  ev.Remove(&c, &Counter::Hit);
  ev.Invoke();
  EXPECT_EQ(c.hits, 3);
  EXPECT_FALSE(ev.HasSubscribers());
}

TEST_F(EventTest, RaisingWalksASnapshotWhileHandlersRemoveThemselves) {
  Listener::OnPing.Clear();
  auto* a = fw::CreateGameObject("a")->AddComponent<Listener>();
  auto* b = fw::CreateGameObject("b")->AddComponent<Listener>();
  a->removeSelf = b->removeSelf = true;
  Listener::OnPing.Add(a, &Listener::Ping);
  Listener::OnPing.Add(b, &Listener::Ping);
  Listener::OnPing.Invoke();
  EXPECT_EQ(a->pings, 1);
  EXPECT_EQ(b->pings, 1) << "b is called although a changed the list before it";
  EXPECT_EQ(Listener::OnPing.Count(), 0);
}

struct Adder {
  fw::Event<int>* ev;
  Counter* late;
  int seen = 0;
  void On(int v) {
    seen += v;
    ev->Add(late, &Counter::HitWith);
  }
};

TEST_F(EventTest, HandlerAddedDuringRaiseRunsNextTime) {
  fw::Event<int> ev;
  Counter late;
  Adder adder{&ev, &late};
  ev.Add(&adder, &Adder::On);
  ev.Invoke(5);
  EXPECT_EQ(adder.seen, 5);
  EXPECT_EQ(late.hits, 0) << "not part of the snapshot being raised";
  ev.Invoke(1);
  // The second raise adds late again, but its snapshot holds only the copy from the first raise: 1
  // hit, not 2.
  EXPECT_EQ(late.hits, 1);
}

TEST_F(EventTest, DestroyedComponentsNeverReceiveEvents) {
  Listener::OnPing.Clear();
  auto* a = fw::CreateGameObject("a")->AddComponent<Listener>();
  Listener::OnPing.Add(a, &Listener::Ping);
  EXPECT_EQ(Listener::OnPing.Count(), 1);
  fw::Destroy(a->gameObject());
  // The destroy is carried out at the end of a frame, so one must run before the raise.
  Frames(1);
  Listener::OnPing.Invoke();  // would touch freed memory if the entry were called
  EXPECT_EQ(Listener::OnPing.Count(), 0);
}

TEST_F(EventTest, RegistrationFromAnotherThreadIsSafe) {
  fw::Event<> ev;
  Counter c;
  std::thread t([&] {
    for (int i = 0; i < 1000; ++i) ev.Add(&c, &Counter::Hit);
  });
  // Hits depend on timing, so only the count after the join is checked. Handlers run on this
  // thread alone.
  for (int i = 0; i < 1000; ++i) ev.Invoke();
  t.join();
  EXPECT_EQ(ev.Count(), 1000);
}

}  // namespace
