/*
 * Registers the recording component and names its methods, so scene data can create it and
 * bindings can call them by name.
 */
#include "tests/ui/UiFixture.h"

namespace fw::test {

FW_REGISTER_COMPONENT(UiTestReceiver)

void UiTestReceiver::DestroySelf() {
  // Recorded before the object's destruction is requested.
  calls.push_back("DestroySelf");
  Destroy(gameObject());
}

void UiTestReceiver::Describe(TypeBuilder<UiTestReceiver>& t) {
  t.Method("Hit", &UiTestReceiver::Hit)
      .Method("TakeInt", &UiTestReceiver::TakeInt)
      .Method("TakeFloat", &UiTestReceiver::TakeFloat)
      .Method("TakeString", &UiTestReceiver::TakeString)
      .Method("TakeBool", &UiTestReceiver::TakeBool)
      .Method("DestroySelf", &UiTestReceiver::DestroySelf);
}

}  // namespace fw::test
