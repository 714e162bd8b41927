// The one call game code makes to report an analytics event:
//   AnalyticsEventer::AddLog("Lose", {{"level", "12"}, {"wall", "3"}});
// Parameters are (name, value) texts, sent in the given order. Without a live Analytics bootstrap
// the event is dropped (nothing is queued).
#pragma once

#include <string>
#include <vector>

#include "engine/reflect/TypeInfo.h"

namespace fw::game {

struct AnalyticsEventer_Parameter {
  std::string parameterName;
  std::string parameterValue;

  // "Name = <color=cyan>name</color>    ,    Value = <color=yellow>value</color>"
  std::string ToString() const;

  static void DescribeRecord(TypeBuilder<AnalyticsEventer_Parameter>& t);
};

class AnalyticsEventer {
 public:
  static void AddLog(const std::string& eventName, const std::vector<AnalyticsEventer_Parameter>& eventParameters = {});
};

}  // namespace fw::game
