// Stand-in for the analytics SDK: the asynchronous dependency check (its continuation runs on a
// worker thread, as the real SDK's task system does), the collection switch, user properties,
// session settings and named events with typed parameters. Every logged event is appended as one
// JSON object per line to "analytics.jsonl" in the data folder and kept in memory. All operations
// are thread-safe: the continuation calls back into the SDK from its worker thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace fw::sdk {

// The SDK's dependency status codes; 0 is the only one that lets the SDK be set up.
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdateRequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};
const char* DependencyStatusName(DependencyStatus status);

struct AnalyticsParameter {
  using Value = std::variant<std::string, std::int64_t, double>;

  AnalyticsParameter(std::string parameterName, std::string text) : name(std::move(parameterName)), value(std::move(text)) {}
  AnalyticsParameter(std::string parameterName, const char* text) : name(std::move(parameterName)), value(std::string(text)) {}
  AnalyticsParameter(std::string parameterName, int number) : name(std::move(parameterName)), value(std::int64_t{number}) {}
  AnalyticsParameter(std::string parameterName, long number)
      : name(std::move(parameterName)), value(static_cast<std::int64_t>(number)) {}
  AnalyticsParameter(std::string parameterName, long long number)
      : name(std::move(parameterName)), value(static_cast<std::int64_t>(number)) {}
  AnalyticsParameter(std::string parameterName, double number) : name(std::move(parameterName)), value(number) {}

  std::string name;
  Value value;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParameter> parameters;
};

struct AnalyticsSdkConfig {
  DependencyStatus dependencyStatus = DependencyStatus::Available;  // what the check reports
  bool collectionEnabled = true;  // the SDK collects from start-up unless told otherwise
};

class AnalyticsSdk {
 public:
  // The name the SDK predefines for the user property that tells how the user signed up.
  static constexpr std::string_view kUserPropertySignUpMethod = "sign_up_method";
  static constexpr std::string_view kFileName = "analytics.jsonl";

  explicit AnalyticsSdk(std::filesystem::path dataFolder, AnalyticsSdkConfig config = {});
  // Waits for running dependency checks, so a continuation never outlives the SDK.
  ~AnalyticsSdk();
  AnalyticsSdk(const AnalyticsSdk&) = delete;
  AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

  // Runs the check on a new worker thread and calls the continuation there with the result. An
  // exception escaping the continuation ends it and is logged.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
  void SetDependencyStatus(DependencyStatus status);  // for tests: the result of later checks

  void SetAnalyticsCollectionEnabled(bool enabled);
  bool IsCollectionEnabled() const;
  void SetUserProperty(std::string_view name, std::string_view value);
  std::optional<std::string> UserProperty(std::string_view name) const;
  void SetMinimumSessionDuration(std::chrono::milliseconds duration);
  void SetSessionTimeoutDuration(std::chrono::milliseconds duration);
  std::chrono::milliseconds MinimumSessionDuration() const;
  std::chrono::milliseconds SessionTimeoutDuration() const;

  // Events logged while collection is disabled are dropped, as the real SDK does.
  void LogEvent(std::string_view name);
  void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters);

  std::vector<AnalyticsEvent> Events() const;
  std::filesystem::path FilePath() const { return dataFolder_ / kFileName; }

 private:
  void Append(AnalyticsEvent event);

  mutable std::mutex mutex_;
  std::filesystem::path dataFolder_;
  AnalyticsSdkConfig config_;
  std::map<std::string, std::string, std::less<>> userProperties_;
  std::chrono::milliseconds minimumSession_{10000};
  std::chrono::milliseconds sessionTimeout_{30 * 60 * 1000};
  std::vector<AnalyticsEvent> events_;
  std::ofstream file_;
  bool fileFailed_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace fw::sdk
