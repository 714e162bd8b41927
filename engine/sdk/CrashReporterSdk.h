// Stand-in for the crash-reporting SDK. Initialize() (the SDK's "default app instance") opens
// "crash.log" in the data folder and installs handlers for the fatal signals; a fatal signal
// appends a crash record with a backtrace, written with async-signal-safe calls only to the
// descriptor opened in advance, and then kills the process by the same signal with the default
// action. Reported (non-fatal) errors append a record to the same log and the app goes on.
#pragma once

#include <array>
#include <csignal>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fw::sdk {

class CrashReporterSdk {
 public:
  static constexpr std::string_view kFileName = "crash.log";
  static constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

  explicit CrashReporterSdk(std::filesystem::path dataFolder);
  // Puts back the signal handlers that were there before Initialize and closes the log.
  ~CrashReporterSdk();
  CrashReporterSdk(const CrashReporterSdk&) = delete;
  CrashReporterSdk& operator=(const CrashReporterSdk&) = delete;

  // Opens the log and installs the fatal-signal handlers. Signal handlers belong to the process,
  // so only one live instance installs them; a second one only writes its own reports. Returns
  // false, with a warning, when the log cannot be opened (reports are then kept in memory only).
  bool Initialize();
  bool IsInitialized() const;
  bool HandlesFatalSignals() const;

  // Non-fatal reports; thread-safe (the game raises its test error from the analytics worker).
  void RecordError(std::string_view message);
  void RecordException(const std::exception& exception);

  std::vector<std::string> RecordedErrors() const;
  std::filesystem::path FilePath() const { return dataFolder_ / kFileName; }

 private:
  void Record(std::string_view kind, std::string_view message);
  void RestoreSignalHandlers();

  mutable std::mutex mutex_;
  std::filesystem::path dataFolder_;
  int fd_ = -1;
  bool initialized_ = false;
  bool ownsSignals_ = false;
  bool ownsAltStack_ = false;
  std::array<struct sigaction, kFatalSignals.size()> previous_{};
  std::vector<std::string> recorded_;
};

}  // namespace fw::sdk
