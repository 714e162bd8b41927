/*
 * Resolves a call by name at the moment it runs: Execute finds the target, then the receiving
 * component, then hands the method and argument to the component's type. ExecuteAll runs a list
 * this way and ignores the results, so one broken entry doesn't stop the rest.
 */
#include "engine/ui/UiCallback.h"

#include "engine/core/Log.h"

namespace fw {

void UiCallback::DescribeRecord(TypeBuilder<UiCallback>& t) {
  t.Field("target", &UiCallback::target)
      .Field("component", &UiCallback::component)
      .Field("method", &UiCallback::method)
      .Field("argument", &UiCallback::argument);
}

bool UiCallback::Execute() const {
  GameObject* go = target.Get();
  if (!go) {
    Log::Warning("UI callback " + method + ": its target is gone");
    return false;
  }
  Component* receiver = nullptr;
  if (!component.empty()) {
    receiver = go->GetComponent(component);
    if (!receiver) {
      Log::Warning("UI callback " + component + "." + method + ": '" + go->name + "' has no " + component);
      return false;
    }
    if (!receiver->type().FindMethod(method)) {
      Log::Warning("UI callback: " + component + " has no bindable method " + method);
      return false;
    }
  } else {
    // With no component named, the first match in component order wins, skipping those being
    // destroyed.
    for (const auto& c : go->components()) {
      if (!c->IsDestroying() && c->type().FindMethod(method)) {
        receiver = c.get();
        break;
      }
    }
    if (!receiver) {
      Log::Warning("UI callback " + method + ": no component of '" + go->name + "' has that method");
      return false;
    }
  }
  return receiver->type().Call(*receiver, method, argument.value);
}

void UiCallback::ExecuteAll(const std::vector<UiCallback>& callbacks) {
  // A callback may destroy the list's owner as well as edit the list.
  const std::vector<UiCallback> copy = callbacks;
  for (const UiCallback& c : copy) c.Execute();
}

}  // namespace fw
