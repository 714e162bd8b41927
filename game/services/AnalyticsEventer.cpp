/*
 * Turns name and value texts into one analytics event and hands it to the current Analytics
 * instance, which forwards it to the SDK. The bootstrap's debug switch also makes it log the whole
 * event.
 */
#include "game/services/AnalyticsEventer.h"

#include "engine/core/Log.h"
#include "game/services/Analytics.h"

namespace fw::game {

void AnalyticsEventer_Parameter::DescribeRecord(TypeBuilder<AnalyticsEventer_Parameter>& t) {
  t.Field("parameterName", &AnalyticsEventer_Parameter::parameterName)
      .Field("parameterValue", &AnalyticsEventer_Parameter::parameterValue);
}

std::string AnalyticsEventer_Parameter::ToString() const {
  return "Name = <color=cyan>" + parameterName + "</color>    ,    Value = <color=yellow>" + parameterValue + "</color>";
}

void AnalyticsEventer::AddLog(const std::string& eventName, const std::vector<AnalyticsEventer_Parameter>& eventParameters) {
  Analytics* analytics = Analytics::Instance.Get();
  if (!analytics) return;  // no bootstrap: the event is dropped, nothing is queued
  AnalitycsEvent event(eventName);
  for (const AnalyticsEventer_Parameter& p : eventParameters) event.AddParameter({p.parameterName, p.parameterValue});
  analytics->AddLog(event);
  if (analytics->debug) {
    // Built only with debug set, so normal runs skip the string work. The event takes the first
    // line and each parameter adds one, so two parameters give three lines.
    std::string line = "EventName = <color=white>" + eventName + "</color>";
    for (const AnalyticsEventer_Parameter& p : eventParameters) line += "\n" + p.ToString();
    Log::Info(line);
  }
}

}  // namespace fw::game
