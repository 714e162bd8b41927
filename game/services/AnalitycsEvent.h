// An analytics event as the SDK receives it: a name and an ordered list of typed parameters, and
// the designer's parameter record (name, value text, value type) that converts into one.
#pragma once

#include <string>
#include <vector>

#include "engine/reflect/TypeInfo.h"
#include "engine/sdk/AnalyticsSdk.h"

namespace fw::game {

struct AnalitycsParameter {
  enum class ParameterValueType { String = 0, Long = 1, Double = 2 };

  ParameterValueType valueType = ParameterValueType::String;
  std::string name;
  std::string value;

  AnalitycsParameter() = default;
  AnalitycsParameter(std::string parameterName, std::string parameterValue)
      : name(std::move(parameterName)), value(std::move(parameterValue)) {}

  // Long and Double parse the text; text that does not parse whole is sent as text, with a warning.
  sdk::AnalyticsParameter ToSdkParameter() const;

  static void DescribeRecord(TypeBuilder<AnalitycsParameter>& t);
};

class AnalitycsEvent {
 public:
  std::string eventName;
  std::vector<sdk::AnalyticsParameter> parameters;

  explicit AnalitycsEvent(std::string name) : eventName(std::move(name)) {}
  // Null entries are skipped.
  AnalitycsEvent(std::string name, const std::vector<const sdk::AnalyticsParameter*>& sdkParameters);
  AnalitycsEvent(std::string name, const std::vector<AnalitycsParameter>& designerParameters);

  void AddParameter(sdk::AnalyticsParameter parameter) { parameters.push_back(std::move(parameter)); }
  void AddParameter(const std::vector<sdk::AnalyticsParameter>& more) {
    parameters.insert(parameters.end(), more.begin(), more.end());
  }
  std::vector<sdk::AnalyticsParameter> GetParameters() const { return parameters; }
};

}  // namespace fw::game

FW_ENUM_NAMES(fw::game::AnalitycsParameter::ParameterValueType, "String", "Long", "Double")
