#include "game/services/CrashReporter.h"

#include <mutex>

#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/sdk/CrashReporterSdk.h"
#include "game/services/Analytics.h"

namespace fw::game {
namespace {

sdk::CrashReporterSdk* Sdk() {
  sdk::SdkSuite* suite = SdkSystem::Suite();
  return suite ? &suite->CrashReporter() : nullptr;
}

}  // namespace

void CrashReporter::Describe(TypeBuilder<CrashReporter>& t) {
  t.Field("delayBetweenExceptions", &CrashReporter::delayBetweenExceptions)
      .Field("currentTimer", &CrashReporter::currentTimer)
      .Method("Init", &CrashReporter::Init);
}
FW_REGISTER_COMPONENT(CrashReporter)

void CrashReporter::OnEnable() {
  if (!sdk_) sdk_ = Sdk();
  Analytics::OnAnalyticsInit.Add(this, &CrashReporter::Init);
}

void CrashReporter::OnDisable() {
  // Waits for an analytics set-up that may be calling Init on its worker thread right now.
  std::lock_guard lock(Analytics::InitLock());
  Analytics::OnAnalyticsInit.Remove(this, &CrashReporter::Init);
}

// Runs on the analytics worker thread (from OnAnalyticsInit): it only touches the SDK, which is
// thread-safe, and the two atomic flags.
void CrashReporter::Init() {
  Analytics* analytics = Analytics::Instance.Get();
  debug = analytics && analytics->debug;
  if (sdk_ && !sdk_->IsInitialized()) sdk_->Initialize();
  isInit = true;
  RaiseTestError();
}

void CrashReporter::OnUpdate() {
  if (!isInit || !debug) return;
  if (currentTimer < static_cast<float>(delayBetweenExceptions)) {
    currentTimer += Time::unscaledDeltaTime();
    return;
  }
  currentTimer = 0;
  RaiseTestError();
}

void CrashReporter::RaiseTestError() {
  // Reported as a non-fatal error: the crash reporter records it and the game goes on.
  if (sdk_) sdk_->RecordError(kTestErrorMessage);
}

}  // namespace fw::game
