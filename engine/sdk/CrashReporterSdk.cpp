#include "engine/sdk/CrashReporterSdk.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <unistd.h>
// glibc has backtrace(); older Android C libraries do not, and there the records carry no frames.
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define FW_HAS_BACKTRACE 1
#else
#define FW_HAS_BACKTRACE 0
#endif

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <typeinfo>

#include "engine/core/Log.h"

namespace fw::sdk {
namespace {

constexpr int kMaxFrames = 64;
constexpr std::size_t kAltStackSize = 64 * 1024;

// Read by the signal handler, so plain lock-free atomics set up before the handlers go in.
std::atomic<int> g_crashFd{-1};
std::atomic<const CrashReporterSdk*> g_owner{nullptr};
static_assert(std::atomic<int>::is_always_lock_free);

alignas(16) char g_altStack[kAltStackSize];

// A browser page has no signals to catch (a trap ends the module and the browser reports it), nor
// alternate stacks.
#if defined(__EMSCRIPTEN__)
constexpr bool kCatchesSignals = false;
int SetAltStack(const stack_t*, stack_t*) { return -1; }
#else
constexpr bool kCatchesSignals = true;
int SetAltStack(const stack_t* in, stack_t* out) { return ::sigaltstack(in, out); }
#endif

// --- async-signal-safe helpers: no allocation, no locks, no stdio ---

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

void WriteNumber(int fd, unsigned long long value, unsigned base) {
  char buffer[32];
  int i = sizeof buffer;
  do {
    buffer[--i] = "0123456789abcdef"[value % base];
    value /= base;
  } while (value != 0 && i > 0);
  WriteAll(fd, buffer + i, sizeof buffer - static_cast<std::size_t>(i));
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGBUS: return "SIGBUS";
    default: return "signal";
  }
}

void WriteTime(int fd) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);  // async-signal-safe, unlike the calendar functions
  WriteText(fd, "time: ");
  WriteNumber(fd, static_cast<unsigned long long>(now.tv_sec), 10);
  WriteText(fd, " (unix seconds)\n");
}

void WriteBacktrace(int fd) {
  WriteText(fd, "backtrace:\n");
#if FW_HAS_BACKTRACE
  void* frames[kMaxFrames];
  int count = ::backtrace(frames, kMaxFrames);
  ::backtrace_symbols_fd(frames, count, fd);
#else
  WriteText(fd, "(not available on this platform)\n");
#endif
}

extern "C" void OnFatalSignal(int signal, siginfo_t* info, void* /*context*/) {
  int fd = g_crashFd.load();
  if (fd >= 0) {
    WriteText(fd, "--- crash report ---\nkind: fatal\nsignal: ");
    WriteText(fd, SignalName(signal));
    WriteText(fd, " (");
    WriteNumber(fd, static_cast<unsigned long long>(signal), 10);
    WriteText(fd, ")\n");
    if (info != nullptr && signal != SIGABRT) {
      WriteText(fd, "address: 0x");
      WriteNumber(fd, reinterpret_cast<unsigned long long>(info->si_addr), 16);
      WriteText(fd, "\n");
    }
    WriteTime(fd);
    WriteBacktrace(fd);
    WriteText(fd, "--- end ---\n");
  }
  // SA_RESETHAND has put back the default action and SA_NODEFER lets it act at once, so the
  // process dies by this signal, as its parent (or the platform) expects.
  ::raise(signal);
}

}  // namespace

CrashReporterSdk::CrashReporterSdk(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {}

CrashReporterSdk::~CrashReporterSdk() {
  std::lock_guard lock(mutex_);
  RestoreSignalHandlers();
  if (fd_ >= 0) ::close(fd_);
}

bool CrashReporterSdk::Initialize() {
  std::lock_guard lock(mutex_);
  if (initialized_) return true;
  if (dataFolder_.empty()) {
    // No data folder (tests, in-memory runs): errors are kept in memory, signals are left alone.
    initialized_ = true;
    return true;
  }
  std::error_code ignored;  // a failure shows up when the file is opened
  std::filesystem::create_directories(dataFolder_, ignored);
  fd_ = ::open(FilePath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    Log::Warning("CrashReporterSdk: cannot open " + FilePath().string() + " (" + std::strerror(errno) +
                 "); crashes are not recorded");
    return false;
  }
  initialized_ = true;
  if (!kCatchesSignals) return true;  // errors are still written to the file

  const CrashReporterSdk* expected = nullptr;
  if (!g_owner.compare_exchange_strong(expected, this)) {
    Log::Warning("CrashReporterSdk: another instance already handles fatal signals");
    return true;
  }
  ownsSignals_ = true;
  // The first backtrace() loads the unwinder, which allocates; do it now, outside any handler.
#if FW_HAS_BACKTRACE
  void* warmUp[4];
  ::backtrace(warmUp, 4);
#endif
  g_crashFd.store(fd_);

  // An alternate stack lets the handler run after a stack overflow (on this thread).
  stack_t current{};
  if (SetAltStack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t alt{};
    alt.ss_sp = g_altStack;
    alt.ss_size = kAltStackSize;
    ownsAltStack_ = SetAltStack(&alt, nullptr) == 0;
  }
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) ::sigaction(kFatalSignals[i], &action, &previous_[i]);
  return true;
}

void CrashReporterSdk::RestoreSignalHandlers() {
  if (!ownsSignals_) return;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) ::sigaction(kFatalSignals[i], &previous_[i], nullptr);
  if (ownsAltStack_) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    SetAltStack(&off, nullptr);
    ownsAltStack_ = false;
  }
  g_crashFd.store(-1);
  g_owner.store(nullptr);
  ownsSignals_ = false;
}

bool CrashReporterSdk::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

bool CrashReporterSdk::HandlesFatalSignals() const {
  std::lock_guard lock(mutex_);
  return ownsSignals_;
}

void CrashReporterSdk::RecordError(std::string_view message) { Record("non-fatal error", message); }

void CrashReporterSdk::RecordException(const std::exception& exception) {
  const char* mangled = typeid(exception).name();
  int status = 0;
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string type = status == 0 && readable != nullptr ? readable : mangled;
  std::free(readable);
  Record("non-fatal exception " + type, exception.what());
}

void CrashReporterSdk::Record(std::string_view kind, std::string_view message) {
  bool written = false;
  {
    std::lock_guard lock(mutex_);
    recorded_.emplace_back(message);
    if (fd_ >= 0) {
      // One write for the head keeps it whole when a crash record from another thread interleaves.
      std::string head = "--- crash report ---\nkind: " + std::string(kind) + "\nmessage: " + std::string(message) + "\n";
      WriteAll(fd_, head.data(), head.size());
      WriteTime(fd_);
      WriteBacktrace(fd_);
      WriteText(fd_, "--- end ---\n");
      written = true;
    }
  }
  if (written) {
    Log::Info("CrashReporterSdk: recorded " + std::string(kind) + ": " + std::string(message));
  } else {
    Log::Warning("CrashReporterSdk: " + std::string(kind) + " reported before Initialize; kept in memory only: " +
                 std::string(message));
  }
}

std::vector<std::string> CrashReporterSdk::RecordedErrors() const {
  std::lock_guard lock(mutex_);
  return recorded_;
}

}  // namespace fw::sdk
