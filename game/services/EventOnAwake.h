// Sends a designer-named analytics event when created, once per install: the key prefixKey +
// eventName remembers that it was sent.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class EventOnAwake : public Component {
 public:
  FW_COMPONENT(EventOnAwake)

  std::string eventName;
  bool oneshotEvent = false;
  std::string prefixKey;

  void LogEvent();

  void OnCreate() override;
  static void Describe(TypeBuilder<EventOnAwake>& t);
};

}  // namespace fw::game
