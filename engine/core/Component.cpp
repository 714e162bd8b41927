/*
 * Switches components on and off and forwards their routines and timed calls to the current
 * Engine's schedulers. SetEnabled runs the lifecycle hooks itself, then tells the engine, which
 * queues OnStart or updates its hook lists. Routines are filed under the component pointer, timed
 * calls under its handle plus a text key. Stopping and cancelling do nothing when no Engine
 * exists, whereas starting and scheduling need one.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace fw {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_->name; }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // On an inactive object only the flag changes; no hook runs.
  if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
  Engine* engine = Engine::TryGet();
  if (value) {
    if (!created_) {
      created_ = true;
      OnCreate();
    }
    // Checked again because OnCreate may itself have called SetEnabled, leaving the component
    // disabled or OnEnable already run.
    if (!enableHookRan_ && enabled_) {
      enableHookRan_ = true;
      OnEnable();
      if (engine) engine->OnComponentEnabled(this);
    }
  } else if (enableHookRan_) {
    enableHookRan_ = false;
    OnDisable();
    if (engine) engine->OnComponentDisabled(this);
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  // Only the object must be active; a disabled component can still start routines.
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Warning("Routine couldn't be started because the object '" + (gameObject_ ? gameObject_->name : std::string("?")) +
                 "' is inactive");
    return 0;
  }
  return Engine::Get().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineId id) {
  if (Engine* e = Engine::TryGet()) e->routines().Stop(id);
}

void Component::StopAllRoutines() {
  if (Engine* e = Engine::TryGet()) e->routines().StopOwnedBy(this);
}

void Component::Invoke(std::string_view method, float delay) { InvokeRepeating(method, delay, -1.0f); }

void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
  if (!type_->FindMethod(method)) {
    Log::Error("Invoke: " + type_->name + " has no bindable method '" + std::string(method) + "'");
    return;
  }
  Engine& e = Engine::Get();
  std::string m(method);
  Ref<Component> self(this);
  // The due time is absolute: delay 2 at game time 10 gives 12.
  e.timedCalls().Schedule(GetHandle(), m, e.time().time + delay, rate,
                          [self, m] {
                            // The Ref is resolved when the call fires, so a component destroyed
                            // meanwhile is skipped.
                            if (Component* c = self.Get()) c->type_->Call(*c, m);
                          },
                          e.time().frameCount);
}

void Component::InvokeCall(std::string_view key, float delay, std::function<void()> call) {
  Engine& e = Engine::Get();
  e.timedCalls().Schedule(GetHandle(), std::string(key), e.time().time + delay, -1.0, std::move(call),
                          e.time().frameCount);
}

void Component::CancelInvoke(std::string_view key) {
  // An empty key means every call in the overload below, so it is refused here.
  if (key.empty()) return;
  if (Engine* e = Engine::TryGet()) e->timedCalls().Cancel(GetHandle(), key);
}

void Component::CancelInvoke() {
  if (Engine* e = Engine::TryGet()) e->timedCalls().Cancel(GetHandle(), {});
}

bool Component::IsInvoking(std::string_view key) const {
  Engine* e = Engine::TryGet();
  return e && !key.empty() && e->timedCalls().IsPending(GetHandle(), key);
}

bool Component::IsInvoking() const {
  Engine* e = Engine::TryGet();
  return e && e->timedCalls().IsPending(GetHandle(), {});
}

}  // namespace fw
