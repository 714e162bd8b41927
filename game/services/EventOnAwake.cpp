/*
 * Logs its event on creation through the Analytics instance, using a saved Prefs key as the record
 * that it has gone out.
 */
#include "game/services/EventOnAwake.h"

#include "engine/prefs/Prefs.h"
#include "game/services/Analytics.h"

namespace fw::game {

void EventOnAwake::Describe(TypeBuilder<EventOnAwake>& t) {
  t.Field("eventName", &EventOnAwake::eventName)
      .Field("oneshotEvent", &EventOnAwake::oneshotEvent)
      .Field("prefixKey", &EventOnAwake::prefixKey)
      .Method("LogEvent", &EventOnAwake::LogEvent);
}
FW_REGISTER_COMPONENT(EventOnAwake)

void EventOnAwake::OnCreate() { LogEvent(); }

void EventOnAwake::LogEvent() {
  const std::string key = prefixKey + eventName;
  Analytics* analytics = Analytics::Instance.Get();
  if (!oneshotEvent || Prefs::HasKey(key) || !analytics) return;
  analytics->AddLog(AnalitycsEvent(eventName));
  // Written only after the hand-over, so a call without a bootstrap leaves the key unset and a
  // later one can still send.
  Prefs::SetInt(key, 1);
}

}  // namespace fw::game
