// The analytics bootstrap: starts the analytics SDK (dependency check, data collection, user
// property, session settings), tells OnAnalyticsInit listeners once it is set up, and passes events
// to the SDK.
//
// Threads: the SDK's dependency check continues on a worker thread, and the set-up and the
// OnAnalyticsInit listeners (CrashReporter::Init) run there. The continuation holds InitLock() while
// it runs; components that take part (this bootstrap, CrashReporter) take it when they are disabled
// or destroyed, so no listener is called while its object is being torn down.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"
#include "game/services/AnalitycsEvent.h"

namespace fw::game {

class Analytics : public Component {
 public:
  FW_COMPONENT(Analytics)
  using AnalyticsInitEvent = Event<>;

  static inline Ref<Analytics> Instance;
  static inline AnalyticsInitEvent OnAnalyticsInit;

  bool dntDestroyOnLoad = false;
  bool debug = false;
  // Written by the worker thread, read by the main thread.
  std::atomic<bool> sdkInitialized{false};
  std::atomic<int> dependencyStatus{7};  // the SDK's "unavailable for another reason" until checked

  void AddLog(const AnalitycsEvent& aEvent);

  static std::mutex& InitLock();

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<Analytics>& t);

 private:
  struct Shared;  // what the worker's continuation may touch, alive as long as either side needs it
  void SetUp();   // on the worker thread, under InitLock
  std::shared_ptr<Shared> shared_;
};

}  // namespace fw::game
