/*
 * Records named events in memory and, when there is a data folder, as lines of a JSON file, and
 * runs dependency checks on worker threads. Both LogEvent overloads end in Append, which formats
 * the event, checks the collection switch, traces, stores and writes it. One mutex guards the
 * settings, events, file and worker list. Log warnings and thread joins happen outside it, and the
 * destructor joins the workers.
 */
#include "engine/sdk/AnalyticsSdk.h"

#include <cassert>
#include <exception>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace fw::sdk {
namespace {

// Parameters become an array of name and value objects, so their order and repeated names survive.
// An event "level" with wave = 3 gives {"name":"level","parameters":[{"name":"wave","value":3}]}.
std::string ToJsonLine(const AnalyticsEvent& event) {
  nlohmann::ordered_json line;
  line["name"] = event.name;
  line["parameters"] = nlohmann::ordered_json::array();
  for (const AnalyticsParameter& p : event.parameters) {
    nlohmann::ordered_json entry;
    entry["name"] = p.name;
    // The visitor receives the stored type, so numbers are written as JSON numbers and text as
    // strings.
    std::visit([&entry](const auto& v) { entry["value"] = v; }, p.value);
    line["parameters"].push_back(std::move(entry));
  }
  // Game texts are not checked for UTF-8; a bad byte must not lose the event.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

AnalyticsSdk::AnalyticsSdk(std::filesystem::path dataFolder, AnalyticsSdkConfig config)
    : dataFolder_(std::move(dataFolder)), config_(config) {}

AnalyticsSdk::~AnalyticsSdk() {
  // A continuation may start another check, so keep joining until no worker is left.
  while (true) {
    // The threads are moved out under the lock but joined without it. A continuation may call
    // methods that need the mutex, so joining while holding it could deadlock.
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(mutex_);
      workers.swap(workers_);
    }
    if (workers.empty()) break;
    for (std::thread& t : workers) {
      // A thread cannot join itself. The check is gone in builds that define NDEBUG.
      assert(t.get_id() != std::this_thread::get_id() && "the SDK must not be destroyed by its own continuation");
      t.join();
    }
  }
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  if (!continuation) {
    Log::Warning("AnalyticsSdk: CheckAndFixDependenciesAsync needs a continuation; ignored");
    return;
  }
  std::lock_guard lock(mutex_);
  // Copied when the check starts, so a later SetDependencyStatus affects only later checks. The
  // worker may start at once; if its continuation calls back into the SDK, it waits until this
  // lock is released.
  DependencyStatus status = config_.dependencyStatus;
  workers_.emplace_back([status, next = std::move(continuation)] {
    // An exception leaving a thread's function would call std::terminate and end the process.
    try {
      next(status);
    } catch (const std::exception& e) {
      Log::Error(std::string("AnalyticsSdk: the dependency check continuation failed: ") + e.what());
    } catch (...) {
      Log::Error("AnalyticsSdk: the dependency check continuation failed");
    }
  });
}

void AnalyticsSdk::SetDependencyStatus(DependencyStatus status) {
  std::lock_guard lock(mutex_);
  config_.dependencyStatus = status;
}

void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  config_.collectionEnabled = enabled;
}

bool AnalyticsSdk::IsCollectionEnabled() const {
  std::lock_guard lock(mutex_);
  return config_.collectionEnabled;
}

void AnalyticsSdk::SetUserProperty(std::string_view name, std::string_view value) {
  if (name.empty()) {
    Log::Warning("AnalyticsSdk: SetUserProperty needs a name; ignored");
    return;
  }
  std::lock_guard lock(mutex_);
  // Setting a name again replaces its earlier value.
  userProperties_.insert_or_assign(std::string(name), std::string(value));
}

std::optional<std::string> AnalyticsSdk::UserProperty(std::string_view name) const {
  std::lock_guard lock(mutex_);
  // The map's std::less<> comparator allows the lookup by string_view without building a
  // std::string.
  auto it = userProperties_.find(name);
  if (it == userProperties_.end()) return std::nullopt;
  return it->second;
}

void AnalyticsSdk::SetMinimumSessionDuration(std::chrono::milliseconds duration) {
  std::lock_guard lock(mutex_);
  minimumSession_ = duration;
}

void AnalyticsSdk::SetSessionTimeoutDuration(std::chrono::milliseconds duration) {
  std::lock_guard lock(mutex_);
  sessionTimeout_ = duration;
}

std::chrono::milliseconds AnalyticsSdk::MinimumSessionDuration() const {
  std::lock_guard lock(mutex_);
  return minimumSession_;
}

std::chrono::milliseconds AnalyticsSdk::SessionTimeoutDuration() const {
  std::lock_guard lock(mutex_);
  return sessionTimeout_;
}

void AnalyticsSdk::LogEvent(std::string_view name) { LogEvent(name, {}); }

void AnalyticsSdk::LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) {
  if (name.empty()) {
    Log::Warning("AnalyticsSdk: LogEvent needs an event name; ignored");
    return;
  }
  // Copies the name and parameters, so the caller's buffers need not outlive the call.
  Append({std::string(name), {parameters.begin(), parameters.end()}});
}

void AnalyticsSdk::Append(AnalyticsEvent event) {
  // Formatted before the lock is taken, which keeps the locked part short, and before the event is
  // moved into events_.
  std::string line = ToJsonLine(event);
  bool failedNow = false;
  {
    std::lock_guard lock(mutex_);
    // With collection off the event reaches neither the trace, nor memory, nor the file.
    if (!config_.collectionEnabled) return;
    if (Trace::On()) {
      // The trace uses an object keyed by parameter name, so a repeated name keeps only its last
      // value, unlike in the file.
      nlohmann::json parameters = nlohmann::json::object();
      for (const AnalyticsParameter& p : event.parameters)
        std::visit([&](const auto& v) { parameters[p.name] = v; }, p.value);
      Trace::Emit("analytics", {{"name", event.name}, {"parameters", std::move(parameters)}});
    }
    // Has to follow the trace, which still reads the event.
    events_.push_back(std::move(event));
    // No data folder (tests, in-memory runs): events are kept in memory only.
    if (fileFailed_ || dataFolder_.empty()) return;
    // The file is opened by the first event that needs it, in append mode, so lines from earlier
    // runs are kept.
    if (!file_.is_open()) {
      std::error_code ignored;  // a failure shows up when the file is opened
      std::filesystem::create_directories(dataFolder_, ignored);
      file_.open(FilePath(), std::ios::out | std::ios::app);
    }
    if (file_.is_open()) {
      // Flushed per event so a crash loses nothing that was logged.
      file_ << line << '\n';
      file_.flush();
    }
    // One failed open, write or flush sets fileFailed_ for good. Later events return before this
    // point, so the warning below appears once, and failedNow carries the result out of the lock.
    failedNow = fileFailed_ = !file_.is_open() || !file_;
  }
  if (failedNow) Log::Warning("AnalyticsSdk: cannot write " + FilePath().string() + "; events are kept in memory only");
}

// Returns a copy taken under the lock, so the caller can read it while other threads go on
// logging.
std::vector<AnalyticsEvent> AnalyticsSdk::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

}  // namespace fw::sdk
