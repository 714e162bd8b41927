// Starts the crash-reporting SDK once analytics is set up and reports the test error "Test exception
// please ignore!" to it: once at start-up and, with debug, about every delayBetweenExceptions seconds
// of real time. The error is recorded as a non-fatal report; play goes on.
#pragma once

#include <atomic>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::sdk {
class CrashReporterSdk;
}

namespace fw::game {

class CrashReporter : public Component {
 public:
  FW_COMPONENT(CrashReporter)

  static constexpr const char* kTestErrorMessage = "Test exception please ignore!";

  int delayBetweenExceptions = 60;
  float currentTimer = 0;
  // Written by Init on the analytics worker thread, read every frame on the main thread.
  std::atomic<bool> isInit{false};
  std::atomic<bool> debug{false};

  void Init();

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  static void Describe(TypeBuilder<CrashReporter>& t);

 private:
  void RaiseTestError();
  // Taken on the main thread when enabled, so Init never looks the SDK up from the worker thread.
  sdk::CrashReporterSdk* sdk_ = nullptr;
};

}  // namespace fw::game
