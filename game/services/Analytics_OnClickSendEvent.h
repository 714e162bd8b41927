// Sends a designer-named analytics event with designer-set parameters when its button is pressed.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"
#include "game/services/AnalyticsEventer.h"

namespace fw::game {

class Analytics_OnClickSendEvent : public Component {
 public:
  FW_COMPONENT(Analytics_OnClickSendEvent)

  std::string eventName;
  std::vector<AnalyticsEventer_Parameter> parameters;

  void LogEvent();
  void OnClick();

  static void Describe(TypeBuilder<Analytics_OnClickSendEvent>& t);
};

}  // namespace fw::game
