// Analytics and crash reporting over the SDK stand-ins: what reaches the SDK and in which order,
// the bootstrap's set-up on the SDK's worker thread, the one-shot and play-time events (also across
// restarts), and the crash reporter's test errors.
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/Time.h"
#include "game/services/AnalitycsEvent.h"
#include "game/services/Analytics.h"
#include "game/services/AnalyticsEventer.h"
#include "game/services/Analytics_OnClickSendEvent.h"
#include "game/services/CrashReporter.h"
#include "game/services/EventOnAwake.h"
#include "game/services/TimerAnalytic.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Records on which thread OnAnalyticsInit reached it.
class InitWatcher : public Component {
 public:
  FW_COMPONENT(InitWatcher)
  std::atomic<int> told{0};
  // Written before told is incremented. Since told is atomic, a test that has read told as 1 can
  // then read the id without a data race.
  std::thread::id thread;
  void OnEnable() override { Analytics::OnAnalyticsInit.Add(this, &InitWatcher::Told); }
  void OnDisable() override {
    // The event is raised from the SDK's worker thread. Holding InitLock keeps the removal from
    // falling in the middle of that call, while the watcher is going away.
    std::lock_guard lock(Analytics::InitLock());
    Analytics::OnAnalyticsInit.Remove(this, &InitWatcher::Told);
  }
  void Told() {
    thread = std::this_thread::get_id();
    ++told;
  }
};

// Gives each test an engine with the platform installed over its own temporary folder. Tests add
// the bootstrap themselves, because several of them check what happens without one or before its
// set-up is done.
class AnalyticsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Install();
  }
  // Works on the current engine, so it has to be called again whenever engine_ is replaced. The
  // dependency status can only be chosen here, before a bootstrap asks for it.
  void Install(sdk::DependencyStatus status = sdk::DependencyStatus::Available) {
    PlatformOptions options;
    options.dataDir = dir_.path();  // analytics.jsonl and the saves go here, not into the work tree
    options.sdk.analytics.dependencyStatus = status;
    Platform::Install(engine(), options);
  }
  // A new run of the game on the same data folder.
  void Restart() {
    // The old engine must go first. A plain assignment would build the new Engine while the old
    // one is still alive.
    engine_.reset();
    engine_ = std::make_unique<Engine>(MakeConfig());
    Install();
  }

  // Looked up on each call because Restart replaces the engine and its SDK suite. A reference kept
  // from before a restart must not be used after it.
  sdk::AnalyticsSdk& Sdk() { return SdkSystem::Suite()->Analytics(); }

  // debug is set after AddComponent returns, so whatever the component does while being added
  // still sees the default value.
  Analytics* StartBootstrap(bool debug = false) {
    auto* go = CreateGameObject("Analytics");
    auto* analytics = go->AddComponent<Analytics>();
    analytics->debug = debug;
    return analytics;
  }

  // The set-up finishes on the SDK's worker thread; frames go on while it runs.
  bool WaitForSetUp(const Analytics& analytics) {
    // Bounded at 2000 rounds of one frame and at least 1 ms of sleep, about two seconds or more. A
    // set-up that never finishes then fails the test instead of hanging it.
    for (int i = 0; i < 2000 && !analytics.sdkInitialized; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::lock_guard finished(Analytics::InitLock());  // the listeners have been told
    return analytics.sdkInitialized;
  }

  // Returns copies in the order the SDK recorded them, so the result stays valid when later calls
  // add more events.
  std::vector<sdk::AnalyticsEvent> EventsNamed(const std::string& name) {
    std::vector<sdk::AnalyticsEvent> out;
    for (auto& e : Sdk().Events())
      if (e.name == name) out.push_back(e);
    return out;
  }

  // Flattens the parameters for comparison with plain text pairs. A number such as the integer 7
  // becomes "<not text>", so a parameter sent with the wrong type shows up as a mismatch rather
  // than as an exception.
  static Params TextParams(const sdk::AnalyticsEvent& e) {
    Params out;
    for (const auto& p : e.parameters) {
      const std::string* text = std::get_if<std::string>(&p.value);
      out.emplace_back(p.name, text ? *text : "<not text>");
    }
    return out;
  }

  // Stays the same across Restart, which is what carries the prefs from one run to the next within
  // a test.
  test::TempDir dir_;
};

// ---------------------------------------------------------------------------------------------
// What AddLog sends.

struct AddLogCase {
  // Serves as the event name and, without its spaces, as the suffix of the generated test's name.
  const char* name;
  std::vector<AnalyticsEventer_Parameter> parameters;
  Params expected;
};

class AddLogTest : public AnalyticsTest, public ::testing::WithParamInterface<AddLogCase> {};

// The event goes out straight after the bootstrap is added, without waiting for the set-up, so
// AddLog depends on the bootstrap being there and not on sdkInitialized. Comparing whole vectors
// also catches a missing, extra or reordered parameter.
TEST_P(AddLogTest, SendsTheNameAndTextParametersInOrder) {
  const AddLogCase& c = GetParam();
  StartBootstrap();
  AnalyticsEventer::AddLog(c.name, c.parameters);
  auto events = EventsNamed(c.name);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(TextParams(events[0]), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Events, AddLogTest,
    ::testing::Values(AddLogCase{"Sound On", {}, {}},
                      AddLogCase{"Win", {{"level", "7"}}, {{"level", "7"}}},
                      AddLogCase{"Lose", {{"level", "12"}, {"wall", "3"}}, {{"level", "12"}, {"wall", "3"}}},
                      AddLogCase{"Unlock Skin", {{"index", "102"}}, {{"index", "102"}}}),
    [](const auto& tc) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "Sound On"
      // becomes "SoundOn". Two cases whose names differ only in spaces would clash.
      std::string n = tc.param.name;
      std::erase(n, ' ');
      return n;
    });

TEST_F(AnalyticsTest, WithoutABootstrapEventsAreDroppedQuietly) {
  LogCapture cap;
  AnalyticsEventer::AddLog("Win", {{"level", "1"}});
  EXPECT_TRUE(Sdk().Events().empty());
  EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(AnalyticsTest, DebugLinesShowTheEventAndEachParameter) {
  StartBootstrap(true);
  // Capturing starts after the bootstrap was added. Its worker may still log meanwhile, so the
  // test looks for its own lines instead of counting them.
  LogCapture cap;
  AnalyticsEventer::AddLog("Lose", {{"level", "12"}, {"wall", "3"}});
  EXPECT_TRUE(cap.Contains("Logging a Lose event."));
  // The expected text is one unbroken block, so the header and both parameters have to come in a
  // single message and in the order they were passed.
  EXPECT_TRUE(cap.Contains("EventName = <color=white>Lose</color>\n"
                           "Name = <color=cyan>level</color>    ,    Value = <color=yellow>12</color>\n"
                           "Name = <color=cyan>wall</color>    ,    Value = <color=yellow>3</color>"));
}

TEST_F(AnalyticsTest, ButtonEventSendsItsDesignerParameters) {
  StartBootstrap();
  auto* button = CreateGameObject("Button")->AddComponent<Analytics_OnClickSendEvent>();
  button->eventName = "Open Shop";
  button->parameters = {{"from", "menu"}, {"tab", "skins"}};
  // OnClick and LogEvent each send the event once, hence the two events expected below.
  button->OnClick();
  button->LogEvent();
  auto events = EventsNamed("Open Shop");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(TextParams(events[0]), (Params{{"from", "menu"}, {"tab", "skins"}}));
}

TEST(AnalitycsParameterTest, ConvertsByValueType) {
  using T = AnalitycsParameter::ParameterValueType;
  struct Case {
    T type;
    const char* value;
    sdk::AnalyticsParameter::Value expected;
  };
  // The -9000000000 case does not fit in 32 bits, so it fails if the conversion goes through int.
  // "4x" shows that a leading number is not enough, and the empty Double that nothing is not read
  // as 0.
  const Case cases[] = {{T::String, "42", std::string("42")},
                        {T::Long, "42", std::int64_t{42}},
                        {T::Long, "-9000000000", std::int64_t{-9000000000}},
                        {T::Double, "2.5", 2.5},
                        {T::Long, "4x", std::string("4x")},  // not a number: sent as text
                        {T::Double, "", std::string("")}};
  for (const Case& c : cases) {
    AnalitycsParameter p("p", c.value);
    p.valueType = c.type;
    // Comparing variants checks the held type as well as the value: the text "42" does not equal
    // the integer 42.
    EXPECT_EQ(p.ToSdkParameter().value, c.expected) << c.value;
  }
  AnalitycsEvent e("e", std::vector<AnalitycsParameter>{{"a", "1"}, {"b", "2"}});
  ASSERT_EQ(e.GetParameters().size(), 2u);
  EXPECT_EQ(e.GetParameters()[1].name, "b");
}

// ---------------------------------------------------------------------------------------------
// Bootstrap.

TEST_F(AnalyticsTest, SetUpRunsOnTheSdksWorkerThreadAndTellsListenersOnce) {
  // The watcher comes before the bootstrap so that it is subscribed before the worker can raise
  // the event, which is not repeated for latecomers.
  auto* watcher = CreateGameObject("Watcher")->AddComponent<InitWatcher>();
  Analytics* analytics = StartBootstrap(true);
  ASSERT_TRUE(WaitForSetUp(*analytics));
  // Extra frames give a wrong second notification the chance to arrive before the count is
  // checked.
  Frames(5);
  EXPECT_EQ(watcher->told, 1);
  EXPECT_NE(watcher->thread, std::this_thread::get_id());
  EXPECT_EQ(analytics->dependencyStatus, 0);
  EXPECT_TRUE(Sdk().IsCollectionEnabled());
  EXPECT_EQ(Sdk().UserProperty(sdk::AnalyticsSdk::kUserPropertySignUpMethod), "Linux");
  EXPECT_EQ(Sdk().MinimumSessionDuration(), std::chrono::seconds(10));
  EXPECT_EQ(Sdk().SessionTimeoutDuration(), std::chrono::minutes(30));
}

TEST_F(AnalyticsTest, UnavailableDependenciesLogOneErrorAndEventsStillReachTheSdk) {
  // The fixture has already installed the platform with available dependencies, and Restart would
  // do the same, so the engine is rebuilt by hand to pass another status.
  engine_.reset();
  engine_ = std::make_unique<Engine>(MakeConfig());
  Install(sdk::DependencyStatus::UnavailableMissing);
  // Set up before the bootstrap, so that the error line cannot be written before anyone listens.
  LogCapture cap;
  auto* watcher = CreateGameObject("Watcher")->AddComponent<InitWatcher>();
  Analytics* analytics = StartBootstrap();
  // 7 is what the field holds until the check has answered. sdkInitialized cannot be waited for
  // here, since it stays false on this path.
  for (int i = 0; i < 2000 && analytics->dependencyStatus == 7; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  { std::lock_guard finished(Analytics::InitLock()); }  // the continuation has written its line
  EXPECT_EQ(analytics->dependencyStatus, 3);
  EXPECT_FALSE(analytics->sdkInitialized);
  EXPECT_EQ(watcher->told, 0);
  EXPECT_EQ(cap.Count("UnavailableMissing"), 1);
  AnalyticsEventer::AddLog("Win", {{"level", "1"}});
  // A failed dependency check does not stop AddLog: the event is recorded although sdkInitialized
  // is false.
  EXPECT_EQ(EventsNamed("Win").size(), 1u);
}

TEST_F(AnalyticsTest, DuplicateThatSurvivesSceneLoadsDestroysItself) {
  // dntDestroyOnLoad lets the first Analytics outlive the second load of the same scene, which
  // then brings in a second one.
  const char* scene = R"({"objects": [{"name": "Analytics", "components": [
    {"type": "Analytics", "fields": {"dntDestroyOnLoad": true}}]}]})";
  LoadScene(scene);
  Analytics* first = Analytics::Instance.Get();
  LoadScene(scene);
  Frames(1);
  EXPECT_EQ(Analytics::Instance.Get(), first);
  int live = 0;
  // Walks all live scenes, not just the active one, because an object kept across loads need not
  // belong to the scene loaded last.
  for (Scene* s : engine().scenes().liveScenes())
    for (const auto& go : s->objects())
      if (go->GetComponent<Analytics>()) ++live;
  EXPECT_EQ(live, 1);
}

// Whether the worker finishes before or after the destruction depends on thread timing, so the
// sequence is repeated to meet both orders. There is deliberately no wait for the set-up.
TEST_F(AnalyticsTest, BootstrapDestroyedBeforeItsSetUpIsNeverTouchedByIt) {
  // The worker may finish after the component is gone; it must then do nothing.
  for (int round = 0; round < 20; ++round) {
    Analytics* analytics = StartBootstrap();
    Frames(1);
    Destroy(analytics->gameObject());
    Frames(1);
  }
  SUCCEED();  // a use after free here is caught by the sanitizer build
}

TEST_F(AnalyticsTest, AnalyticsFileThatCannotBeWrittenIsReportedOnceAndPlayGoesOn) {
  engine_.reset();
  // The data "folder" is a plain file: neither the saves nor the event log can go under it.
  const auto blocked = dir_.path() / "not-a-folder";
  // The temporary stream is closed at the end of this statement, so the file is on disk before the
  // platform is pointed at it.
  std::ofstream(blocked) << "x";
  engine_ = std::make_unique<Engine>(MakeConfig());
  PlatformOptions options;
  options.dataDir = blocked;
  Platform::Install(engine(), options);
  LogCapture cap;
  StartBootstrap();
  auto* timer = CreateGameObject("Timer")->AddComponent<TimerAnalytic>();
  AnalyticsEventer::AddLog("Win", {{"level", "1"}});
  AnalyticsEventer::AddLog("Lose", {{"level", "1"}, {"wall", "2"}});
  Seconds(21);
  EXPECT_EQ(cap.Count("cannot write"), 1);
  // Win and Lose plus the play-time events at 10 s and 20 s make four.
  EXPECT_EQ(Sdk().Events().size(), 4u);  // kept in memory
  // 21 s were played, but the total moves in steps of 10 s, so the last second is not in it yet.
  EXPECT_FLOAT_EQ(timer->totalTime, 20.0f);
}

// ---------------------------------------------------------------------------------------------
// One-shot and play-time events.

TEST_F(AnalyticsTest, OneShotEventIsSentOncePerInstallAcrossRestarts) {
  for (int run = 0; run < 3; ++run) {
    if (run > 0) Restart();
    StartBootstrap();
    auto* go = CreateGameObject("First");
    // The object is kept inactive while the fields are filled in. On an active object the
    // component would wake inside AddComponent, before it has its event name and key.
    go->SetActive(false);
    auto* once = go->AddComponent<EventOnAwake>();
    once->eventName = "First Launch";
    once->prefixKey = "Event_";
    once->oneshotEvent = true;
    go->SetActive(true);
    Frames(2);
    // The SDK's event list starts empty after a restart, so runs 1 and 2 expect 0 rather than the
    // 1 from the first run.
    EXPECT_EQ(EventsNamed("First Launch").size(), run == 0 ? 1u : 0u) << "run " << run;
    EXPECT_EQ(Prefs::GetInt("Event_First Launch"), 1);
  }
}

TEST_F(AnalyticsTest, OneShotEventWaitsForABootstrapAndForItsFlag) {
  struct Case {
    bool bootstrap;
    bool oneshot;
    bool sent;
  };
  for (const Case& c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
    // The restart clears the previous case's bootstrap and events. The prefs survive it with the
    // data folder, so they are deleted separately, or an old key could suppress the event.
    Restart();
    Prefs::DeleteAll();
    if (c.bootstrap) StartBootstrap();
    auto* go = CreateGameObject("Once");
    go->SetActive(false);
    auto* once = go->AddComponent<EventOnAwake>();
    once->eventName = "Tutorial";
    once->oneshotEvent = c.oneshot;
    go->SetActive(true);
    // No frame runs in between: activating the object is enough to send the event.
    EXPECT_EQ(EventsNamed("Tutorial").size(), c.sent ? 1u : 0u);
    EXPECT_EQ(Prefs::HasKey("Tutorial"), c.sent) << "the key is written only with the event";
  }
}

TEST_F(AnalyticsTest, PlayTimeIsReportedInWholeStepsAndSurvivesRestarts) {
  StartBootstrap();
  CreateGameObject("Timer")->AddComponent<TimerAnalytic>();
  Seconds(35);
  std::vector<std::string> times;
  // at(0) throws if the event has no parameter, which fails the test instead of reading past the
  // end.
  for (auto& e : EventsNamed("Time In Game")) times.push_back(TextParams(e).at(0).second);
  EXPECT_EQ(times, (std::vector<std::string>{"10", "20", "30"}));
  Frames(1);
  Restart();
  // Of the 35 s played only the three whole steps were stored; the remaining 5 s are lost with the
  // restart.
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Total Time"), 30.0f);
  StartBootstrap();
  CreateGameObject("Timer")->AddComponent<TimerAnalytic>();
  // Slightly over one step, so that rounding in the summed frame times cannot leave the timer just
  // short of 10 s. It goes on from the stored 30 and reports 40.
  Seconds(10.1);
  auto events = EventsNamed("Time In Game");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(TextParams(events[0]).at(0).second, "40");
}

TEST_F(AnalyticsTest, FrozenGameTimeDoesNotCountAsPlayTime) {
  StartBootstrap();
  CreateGameObject("Timer")->AddComponent<TimerAnalytic>();
  Time::SetTimeScale(0);
  // 1800 frames at 60 per second are 30 s of real time, enough for three reports if the timer
  // ignored the time scale.
  Frames(60 * 30);
  EXPECT_TRUE(EventsNamed("Time In Game").empty());
}

// ---------------------------------------------------------------------------------------------
// Crash reporting.

TEST_F(AnalyticsTest, CrashReporterStartsWithAnalyticsAndRaisesItsTestError) {
  // Has to be enabled before the bootstrap's set-up ends, because it starts on that notification.
  auto* reporter = CreateGameObject("Crash")->AddComponent<CrashReporter>();
  Analytics* analytics = StartBootstrap(true);
  ASSERT_TRUE(WaitForSetUp(*analytics));
  Frames(1);
  EXPECT_TRUE(reporter->isInit);
  auto& crash = SdkSystem::Suite()->CrashReporter();
  EXPECT_TRUE(crash.IsInitialized());
  ASSERT_EQ(crash.RecordedErrors().size(), 1u);
  EXPECT_NE(crash.RecordedErrors()[0].find("Test exception please ignore!"), std::string::npos);
  // With debug, again after every 60 s of real time (a frozen game clock does not matter).
  Time::SetTimeScale(0);
  // 61 s of frames pass the 60 s mark once and stay well short of 120 s, so exactly one more error
  // joins the first.
  Frames(61 * 60);
  EXPECT_EQ(crash.RecordedErrors().size(), 2u);
}

// The reverse order of the test above: the notification has already gone out, and a reporter that
// subscribes later is not told again.
TEST_F(AnalyticsTest, CrashReporterEnabledAfterTheSetUpIsNeverStarted) {
  Analytics* analytics = StartBootstrap();
  ASSERT_TRUE(WaitForSetUp(*analytics));
  auto* reporter = CreateGameObject("Crash")->AddComponent<CrashReporter>();
  Frames(10);
  EXPECT_FALSE(reporter->isInit);
  EXPECT_FALSE(SdkSystem::Suite()->CrashReporter().IsInitialized());
}

}  // namespace
}  // namespace fw::game
