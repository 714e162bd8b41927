// The crash-reporting stand-in: non-fatal reports appended to crash.log while the app goes on,
// and fatal signals recorded with a backtrace by a forked child that then dies by that signal.
#include "engine/sdk/CrashReporterSdk.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "tests/support/TestSupport.h"

namespace fw::sdk {
namespace {

// Runs CrashReporterSdk against a temporary folder and checks the text it leaves in crash.log,
// which ReadFile returns whole, or as an empty string if it cannot be opened. CountOf and
// CountFrames then count record markers and backtrace lines. Non-fatal reports are tested in the
// test process itself. Fatal signals are raised in a forked child, while the parent waits for it
// and then reads the log from the folder both share.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Moves on by one character after a match, so overlapping occurrences count as well.
int CountOf(const std::string& text, const std::string& fragment) {
  int n = 0;
  for (auto pos = text.find(fragment); pos != std::string::npos; pos = text.find(fragment, pos + 1)) ++n;
  return n;
}

// Lines of the form "binary(symbol+0x1f) [0x55d0c0ffee]" that backtrace_symbols_fd writes.
int CountFrames(const std::string& text) {
  std::istringstream lines(text);
  int n = 0;
  for (std::string line; std::getline(lines, line);) {
    // The search comes first for a reason: it fails on an empty line, so back() is never called on
    // an empty string.
    if (line.find("[0x") != std::string::npos && line.back() == ']') ++n;
  }
  return n;
}

class CrashReporterSdkTest : public ::testing::Test {
 protected:
  fw::test::TempDir folder;
};

TEST_F(CrashReporterSdkTest, ReportedErrorsAreAppendedAndTheAppGoesOn) {
  std::filesystem::path log = folder.path() / "crash.log";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // reporter opens the file.
  std::ofstream(log) << "earlier record\n";
  CrashReporterSdk sdk(folder.path());
  ASSERT_TRUE(sdk.Initialize());
  sdk.RecordError("Test exception please ignore!");
  sdk.RecordException(std::runtime_error("stored value out of range"));

  std::string text = ReadFile(log);
  // Searching backwards from position 0 can match only at the start, which makes this a "starts
  // with" test.
  EXPECT_EQ(text.rfind("earlier record\n", 0), 0u) << "appends, never truncates";
  EXPECT_EQ(CountOf(text, "--- crash report ---"), 2);
  EXPECT_EQ(CountOf(text, "--- end ---"), 2);
  EXPECT_NE(text.find("kind: non-fatal error\nmessage: Test exception please ignore!\n"), std::string::npos);
  // The exception's type has to appear in readable form, not as the mangled name that typeid gives
  // with GCC and Clang.
  EXPECT_NE(text.find("kind: non-fatal exception std::runtime_error\nmessage: stored value out of range\n"),
            std::string::npos);
  EXPECT_GE(CountFrames(text), 2) << text;
  EXPECT_EQ(sdk.RecordedErrors(), (std::vector<std::string>{"Test exception please ignore!", "stored value out of range"}));
}

TEST_F(CrashReporterSdkTest, ReportsFromAnotherThreadAreKeptWhole) {
  CrashReporterSdk sdk(folder.path());
  ASSERT_TRUE(sdk.Initialize());
  std::thread worker([&sdk] {
    for (int i = 0; i < 20; ++i) sdk.RecordError("from worker");
  });
  for (int i = 0; i < 20; ++i) sdk.RecordError("from main");
  worker.join();
  std::string text = ReadFile(sdk.FilePath());
  // The fragment runs from the header into the message, so a record broken up by the other thread
  // would not match. Twenty from each thread make 40.
  EXPECT_EQ(CountOf(text, "--- crash report ---\nkind: non-fatal error\nmessage: from"), 40);
  EXPECT_EQ(CountOf(text, "--- end ---"), 40);
}

TEST_F(CrashReporterSdkTest, WithoutALogReportsStayInMemoryWithAWarning) {
  LogCapture capture;
  std::filesystem::create_directories(folder.path() / "crash.log");  // a folder cannot be opened as the log
  CrashReporterSdk sdk(folder.path());
  // Recorded before Initialize, so there is no open log yet. It counts as the first of the two
  // memory-only warnings.
  sdk.RecordError("too early");
  EXPECT_FALSE(sdk.Initialize());
  // A failed Initialize must not leave signal handlers installed.
  EXPECT_FALSE(sdk.HandlesFatalSignals());
  sdk.RecordError("no log");
  EXPECT_TRUE(capture.Contains("CrashReporterSdk: cannot open"));
  EXPECT_EQ(capture.Count("kept in memory only"), 2);
  EXPECT_EQ(sdk.RecordedErrors(), (std::vector<std::string>{"too early", "no log"}));
}

// Does nothing; its address serves as a mark to recognise the handler that was in place before.
void SentinelHandler(int) {}

TEST_F(CrashReporterSdkTest, OnlyOneInstanceHandlesSignalsAndPutsBackThePreviousHandlers) {
  struct sigaction sentinel {}, saved {};
  sentinel.sa_handler = SentinelHandler;
  sigemptyset(&sentinel.sa_mask);
  // Keeps the handler the test process had in saved, so that the last sigaction call can put it
  // back for later tests.
  ASSERT_EQ(::sigaction(SIGBUS, &sentinel, &saved), 0);
  {
    fw::test::TempDir other;
    CrashReporterSdk first(folder.path());
    CrashReporterSdk second(other.path());
    ASSERT_TRUE(first.Initialize());
    LogCapture capture;
    // Succeeds although the signals are taken: the second instance can still write non-fatal
    // reports to its own log.
    EXPECT_TRUE(second.Initialize());
    EXPECT_TRUE(first.HandlesFatalSignals());
    EXPECT_FALSE(second.HandlesFatalSignals());
    EXPECT_TRUE(capture.Contains("another instance already handles fatal signals"));
    // A null new action makes sigaction report the current handler without changing it.
    struct sigaction now {};
    ::sigaction(SIGBUS, nullptr, &now);
    EXPECT_NE(now.sa_handler, &SentinelHandler);
  }
  struct sigaction after {};
  ::sigaction(SIGBUS, nullptr, &after);
  // Both instances are gone by now, and the owner must have restored the sentinel, not the system
  // default.
  EXPECT_EQ(after.sa_handler, &SentinelHandler);
  ::sigaction(SIGBUS, &saved, nullptr);

  CrashReporterSdk third(folder.path());  // free again once the owner is gone
  ASSERT_TRUE(third.Initialize());
  EXPECT_TRUE(third.HandlesFatalSignals());
}

// One way to die. The name serves as the test's suffix and, up to an underscore, as the signal
// name expected in the log.
struct FatalCase {
  const char* name;
  int signal;
  void (*trigger)();
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const FatalCase& c, std::ostream* out) { *out << c.name; }

void RaiseSegv() { std::raise(SIGSEGV); }
void RaiseAbrt() { std::raise(SIGABRT); }
void RaiseFpe() { std::raise(SIGFPE); }
void RaiseIll() { std::raise(SIGILL); }
void RaiseBus() { std::raise(SIGBUS); }
// Takes the library's route to SIGABRT, which the plain raise above does not cover.
void CallAbort() { std::abort(); }
// A real fault: a store to a page without access (a null store would be caught by the
// undefined-behaviour sanitizer before it faults).
void WriteToProtectedPage() {
  // The mapping is valid but allows no access, so the store raises SIGSEGV. Exit code 5 tells a
  // failed mapping from a missing signal.
  void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) ::_exit(5);
  *static_cast<volatile int*>(page) = 1;
}

class CrashReporterFatalTest : public CrashReporterSdkTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(CrashReporterFatalTest, ChildDiesBySignalAfterWritingACrashRecord) {
  const FatalCase& c = GetParam();
  // The crash happens in a child because a fatal signal would otherwise end the whole test run.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);  // no core files in the working folder
    CrashReporterSdk sdk(folder.path());
    // _exit skips destructors and exit handlers, so the child does not run the fixture's clean-up
    // or the test framework's. Codes 3, 4 and 5 tell the parent which step went wrong.
    if (!sdk.Initialize()) ::_exit(3);
    c.trigger();
    ::_exit(4);  // survived: the test fails below
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must die by the signal itself. A handler that wrote its record and then exited
  // normally would fail here.
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  EXPECT_EQ(WTERMSIG(status), c.signal);

  std::string text = ReadFile(folder.path() / "crash.log");
  std::string name = c.name;
  // "SIGSEGV_protectedPage" is cut at the underscore to "SIGSEGV". A name without one gives npos,
  // and substr then keeps all of it. On Linux the line reads "signal: SIGSEGV (11)".
  std::string expected = "kind: fatal\nsignal: " + name.substr(0, name.find('_')) + " (" + std::to_string(c.signal) + ")\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_NE(text.find("backtrace:\n"), std::string::npos);
  EXPECT_GE(CountFrames(text), 3) << text;
  EXPECT_NE(text.find("--- end ---\n"), std::string::npos) << "the record is complete";
}

// Five signals are raised directly; the last two cases reach SIGABRT and SIGSEGV through abort()
// and a real memory fault.
INSTANTIATE_TEST_SUITE_P(Signals, CrashReporterFatalTest,
                         ::testing::Values(FatalCase{"SIGSEGV", SIGSEGV, RaiseSegv},
                                           FatalCase{"SIGABRT", SIGABRT, RaiseAbrt},
                                           FatalCase{"SIGFPE", SIGFPE, RaiseFpe},
                                           FatalCase{"SIGILL", SIGILL, RaiseIll},
                                           FatalCase{"SIGBUS", SIGBUS, RaiseBus},
                                           FatalCase{"SIGABRT_abort", SIGABRT, CallAbort},
                                           FatalCase{"SIGSEGV_protectedPage", SIGSEGV, WriteToProtectedPage}),
                         [](const ::testing::TestParamInfo<FatalCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace fw::sdk
