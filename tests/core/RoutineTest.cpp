// Routine waits, time scale behaviour, routines stopping with their object, timed calls.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks how routines and timed calls advance as the engine is stepped frame by frame. A test
// starts a coroutine on a small logging component, steps a chosen number of frames and compares
// the log or call counter with what should have happened by then. The expected counts rest on 60
// frames to a game second, so a wait of 0.5 s is 30 frames. Both kinds of work belong to the
// component that started them and stop when its object is destroyed.
struct ReadyFlag : fw::AsyncOperation {
  bool done = false;
  bool isDone() const override { return done; }
};

class Runner : public fw::Component {
 public:
  FW_COMPONENT(Runner)
  std::vector<std::string> log;
  int calls = 0;
  void Tick() { ++calls; }
  // Registers Tick under the string that the timed call tests pass to Invoke; a name not
  // registered here is only logged.
  static void Describe(fw::TypeBuilder<Runner>& t) { t.Method("Tick", &Runner::Tick); }

  fw::Routine Seconds(double s) {
    log.push_back("begin");
    co_await fw::WaitForSeconds(s);
    log.push_back("after " + std::to_string(fw::Time::frameCount()));
  }
  fw::Routine Realtime(double s) {
    co_await fw::WaitForSecondsRealtime(s);
    log.push_back("real");
  }
  fw::Routine Frames() {
    co_await fw::NextFrame{};
    log.push_back("f" + std::to_string(fw::Time::frameCount()));
    co_await fw::EndOfFrame{};
    log.push_back("eof" + std::to_string(fw::Time::frameCount()));
  }
  // The coroutine keeps a copy of the pointer, not of the bool, so the caller's flag must outlive
  // the wait.
  fw::Routine Until(bool* flag) {
    co_await fw::WaitUntil([flag] { return *flag; });
    log.push_back("until");
  }
  // Taking the pointer by value puts a share of the operation in the coroutine's own frame, so it
  // stays alive while the routine is suspended.
  fw::Routine Async(std::shared_ptr<ReadyFlag> op) {
    co_await fw::Await(op);
    log.push_back("async");
  }
  fw::Routine Child() {
    co_await fw::NextFrame{};
    log.push_back("child");
  }
  fw::Routine Parent() {
    co_await Child();
    log.push_back("parent");
  }
  fw::Routine Forever() {
    for (;;) {
      co_await fw::NextFrame{};
      log.push_back("tick");
    }
  }
};
FW_REGISTER_COMPONENT(Runner)

class RoutineTest : public fw::test::EngineTest {
 protected:
  // Creates the object on first use and then returns the cached pointer. Nothing resets it, so a
  // test that destroys the object must not call this again once frames have run.
  Runner* runner() {
    if (!runner_) runner_ = fw::CreateGameObject("runner")->AddComponent<Runner>();
    return runner_;
  }
  Runner* runner_ = nullptr;
};

class Freezer : public fw::Component {
 public:
  FW_COMPONENT(Freezer)
  void OnUpdate() override {
    // Frame 10 is where the fixture's Seconds(5) must give up, far short of the 300 frames that
    // five seconds would take.
    if (fw::Time::frameCount() == 10) fw::Time::SetTimeScale(0);
  }
};

TEST_F(RoutineTest, RunSecondsStopsWhenGameTimeFreezes) {
  fw::CreateGameObject("freezer")->AddComponent<Freezer>();
  Seconds(5);  // would never return if it waited for frozen game time
  EXPECT_EQ(fw::Time::frameCount(), 10);
}

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
  runner()->StartRoutine(runner()->Seconds(0.5));
  EXPECT_EQ(runner()->log, std::vector<std::string>{"begin"});
}

TEST_F(RoutineTest, GameSecondsWaitEndsOnTheFirstFrameAtOrPastTheTime) {
  runner()->StartRoutine(runner()->Seconds(0.5));
  Frames(29);
  EXPECT_EQ(runner()->log.size(), 1u);
  Frames(1);
  ASSERT_EQ(runner()->log.size(), 2u);
  EXPECT_EQ(runner()->log[1], "after 30");
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameWaitsButNotRealTimeWaits) {
  runner()->StartRoutine(runner()->Seconds(0.1));
  runner()->StartRoutine(runner()->Realtime(0.1));
  fw::Time::SetTimeScale(0);
  Frames(60);
  EXPECT_EQ(runner()->log, (std::vector<std::string>{"begin", "real"}));
  fw::Time::SetTimeScale(1);
  // Six frames make up 0.1 s, so seven leave one to spare; the frozen 60 frames counted nothing
  // towards the wait.
  Frames(7);
  EXPECT_EQ(runner()->log.size(), 3u);
}

TEST_F(RoutineTest, NextFrameAndEndOfFrame) {
  runner()->StartRoutine(runner()->Frames());  // started before frame 1
  Frames(1);
  EXPECT_EQ(runner()->log, (std::vector<std::string>{"f1", "eof1"}));
}

TEST_F(RoutineTest, WaitUntilAndAwaitAsync) {
  bool flag = false;
  auto op = std::make_shared<ReadyFlag>();
  runner()->StartRoutine(runner()->Until(&flag));
  runner()->StartRoutine(runner()->Async(op));
  Frames(5);
  EXPECT_TRUE(runner()->log.empty());
  flag = true;
  op->done = true;
  Frames(1);
  // Both conditions turn true before the same frame, and the routines resume in the order they
  // were started.
  EXPECT_EQ(runner()->log, (std::vector<std::string>{"until", "async"}));
}

TEST_F(RoutineTest, AwaitingARoutineWaitsForItsEnd) {
  runner()->StartRoutine(runner()->Parent());
  Frames(3);
  EXPECT_EQ(runner()->log, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(RoutineTest, RoutinesStopWhenTheirObjectIsDeactivatedOrDestroyed) {
  runner()->StartRoutine(runner()->Forever());
  Frames(2);
  EXPECT_EQ(runner()->log.size(), 2u);
  runner()->gameObject()->SetActive(false);
  // Reactivating must not revive the routine, so the log stays at the two ticks made before.
  runner()->gameObject()->SetActive(true);
  Frames(3);
  EXPECT_EQ(runner()->log.size(), 2u) << "deactivation stops routines for good";
  EXPECT_EQ(engine().routines().Count(), 0u);

  runner()->StartRoutine(runner()->Forever());
  fw::Destroy(runner()->gameObject());
  Frames(2);
  EXPECT_EQ(engine().routines().Count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithALogLine) {
  fw::LogCapture cap;
  runner()->gameObject()->SetActive(false);
  // An id of 0 means that no routine was started.
  EXPECT_EQ(runner()->StartRoutine(runner()->Forever()), 0u);
  EXPECT_TRUE(cap.Contains("inactive"));
}

TEST_F(RoutineTest, TimedCallsRunOnceRepeatKeepRhythmAndCancel) {
  runner()->Invoke("Tick", 0.5f);
  Frames(29);
  EXPECT_EQ(runner()->calls, 0);
  Frames(1);
  EXPECT_EQ(runner()->calls, 1);

  runner()->InvokeRepeating("Tick", 0.0f, 0.25f);
  Frames(1);
  EXPECT_EQ(runner()->calls, 2) << "a zero delay runs in the next frame";
  Frames(60);  // 1 s: four more periods
  EXPECT_EQ(runner()->calls, 6);
  EXPECT_TRUE(runner()->IsInvoking("Tick"));
  runner()->CancelInvoke("Tick");
  Frames(60);
  EXPECT_EQ(runner()->calls, 6);
  EXPECT_FALSE(runner()->IsInvoking());
}

TEST_F(RoutineTest, TimedCallsDieWithTheirComponentAndUnknownMethodsAreLogged) {
  fw::LogCapture cap;
  runner()->Invoke("NoSuchMethod", 0.1f);
  EXPECT_TRUE(cap.Contains("NoSuchMethod"));
  int external = 0;
  runner()->InvokeCall("k", 0.1f, [&external] { ++external; });
  fw::Destroy(runner()->gameObject());
  // The call was due after about 6 frames, so 20 would have exposed it had it outlived its
  // component.
  Frames(20);
  EXPECT_EQ(external, 0);
}

}  // namespace
