/*
 * Brings the analytics SDK up in stages and forwards events to it. Creation settles which
 * component is Instance, start launches the dependency check for that one alone, and the check's
 * continuation ends in SetUp, which configures the SDK and raises OnAnalyticsInit. A heap-held
 * Shared record links the two threads, so the continuation can find out that its component is gone
 * without touching it.
 */
#include "game/services/Analytics.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/platform/Platform.h"
#include "engine/sdk/AnalyticsSdk.h"

namespace fw::game {
namespace {

// The comma expression makes the constant true; what counts is the registration it performs during
// static initialisation. Clearing the event drops listeners left from before the reset.
const bool kReset = (Engine::RegisterStaticReset([] {
                       Analytics::Instance = {};
                       Analytics::OnAnalyticsInit.Clear();
                     }),
                     true);

const char* RuntimePlatformName() {
#if defined(__ANDROID__)
  return "Android";
#elif defined(__APPLE__)
  return "macOS";
#elif defined(_WIN32)
  return "Windows";
#else
  return "Linux";
#endif
}

sdk::AnalyticsSdk* Sdk() {
  sdk::SdkSuite* suite = SdkSystem::Suite();
  return suite ? &suite->Analytics() : nullptr;
}

}  // namespace

struct Analytics::Shared {
  Analytics* owner = nullptr;
  sdk::AnalyticsSdk* sdk = nullptr;
  bool alive = true;  // guarded by InitLock(); cleared when the bootstrap is destroyed
};

std::mutex& Analytics::InitLock() {
  static std::mutex lock;
  return lock;
}

void Analytics::Describe(TypeBuilder<Analytics>& t) {
  t.Field("dntDestroyOnLoad", &Analytics::dntDestroyOnLoad).Field("debug", &Analytics::debug);
}
FW_REGISTER_COMPONENT(Analytics)

void Analytics::OnCreate() {
  if (dntDestroyOnLoad) {
    // A duplicate goes before anything moves (see AdsManager::OnCreate).
    ClaimSingleton(this, Instance, true);
    return;
  }
  // Without the claim the newest component takes over Instance, replacing an earlier one.
  Instance = this;
}

void Analytics::OnStart() {
  // A component that is not Instance stops here, or it would start a second check and raise
  // OnAnalyticsInit again.
  if (Instance.Get() != this) return;
  sdk::AnalyticsSdk* sdk = Sdk();
  if (!sdk) {
    Log::Warning("Analytics: this run has no analytics SDK; events are dropped");
    return;
  }
  shared_ = std::make_shared<Shared>();
  shared_->owner = this;
  shared_->sdk = sdk;
  // The continuation runs on the SDK's worker thread. It reaches this component only through
  // `shared`, under InitLock, and only while the component lives.
  sdk->CheckAndFixDependenciesAsync([shared = shared_](sdk::DependencyStatus status) {
    std::lock_guard lock(InitLock());
    if (!shared->alive) return;
    Analytics& self = *shared->owner;
    self.dependencyStatus = static_cast<int>(status);
    if (status == sdk::DependencyStatus::Available) {
      self.SetUp();
    } else {
      Log::Error(std::string("Analytics: could not resolve all analytics SDK dependencies: ") +
                 sdk::DependencyStatusName(status));
    }
  });
}

void Analytics::OnDestroy() {
  // Waits for a continuation that is running now; later ones see the bootstrap gone.
  std::lock_guard lock(InitLock());
  // No Shared exists when OnStart returned early, for a duplicate or a run without the SDK.
  if (shared_) shared_->alive = false;
}

void Analytics::SetUp() {
  sdk::AnalyticsSdk& sdk = *shared_->sdk;
  if (debug) Log::Info("Enabling data collection.");
  sdk.SetAnalyticsCollectionEnabled(true);
  if (debug) Log::Info("Set user properties.");
  sdk.SetUserProperty(sdk::AnalyticsSdk::kUserPropertySignUpMethod, RuntimePlatformName());
  sdk.SetMinimumSessionDuration(std::chrono::seconds(10));
  sdk.SetSessionTimeoutDuration(std::chrono::minutes(30));
  // Set before the listeners run, so a listener that reads the flag finds it true.
  sdkInitialized = true;
  if (OnAnalyticsInit.HasSubscribers()) OnAnalyticsInit.Invoke();
}

void Analytics::AddLog(const AnalitycsEvent& aEvent) {
  if (debug) Log::Info("Logging a " + aEvent.eventName + " event.");
  sdk::AnalyticsSdk* sdk = Sdk();
  if (!sdk) return;
  if (!aEvent.parameters.empty()) {
    sdk->LogEvent(aEvent.eventName, aEvent.parameters);
  } else {
    sdk->LogEvent(aEvent.eventName);
  }
}

}  // namespace fw::game
