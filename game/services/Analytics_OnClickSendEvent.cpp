/*
 * Forwards the component's own event name and parameters to AnalyticsEventer, through two
 * equivalent methods that are both registered by name; with no live Analytics bootstrap a press
 * sends nothing.
 */
#include "game/services/Analytics_OnClickSendEvent.h"

namespace fw::game {

void Analytics_OnClickSendEvent::Describe(TypeBuilder<Analytics_OnClickSendEvent>& t) {
  t.Field("eventName", &Analytics_OnClickSendEvent::eventName)
      .Field("parameters", &Analytics_OnClickSendEvent::parameters)
      .Method("LogEvent", &Analytics_OnClickSendEvent::LogEvent)
      .Method("OnClick", &Analytics_OnClickSendEvent::OnClick);
}
FW_REGISTER_COMPONENT(Analytics_OnClickSendEvent)

void Analytics_OnClickSendEvent::LogEvent() { AnalyticsEventer::AddLog(eventName, parameters); }

void Analytics_OnClickSendEvent::OnClick() { AnalyticsEventer::AddLog(eventName, parameters); }

}  // namespace fw::game
