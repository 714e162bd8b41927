/*
 * Converts designer parameter records into typed SDK parameters and gathers them, in order, into a
 * named event. Numbers arrive as text and are parsed on conversion; a failed parse leaves the
 * switch and falls back to text, so no parameter is lost.
 */
#include "game/services/AnalitycsEvent.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/Log.h"

namespace fw::game {

void AnalitycsParameter::DescribeRecord(TypeBuilder<AnalitycsParameter>& t) {
  t.Field("valueType", &AnalitycsParameter::valueType)
      .Field("name", &AnalitycsParameter::name)
      .Field("value", &AnalitycsParameter::value);
}

sdk::AnalyticsParameter AnalitycsParameter::ToSdkParameter() const {
  switch (valueType) {
    case ParameterValueType::Long: {
      long long number = 0;
      const char* end = value.data() + value.size();
      auto [ptr, ec] = std::from_chars(value.data(), end, number);
      // Both checks are needed: "12abc" parses as 12 but stops before the end, while an
      // out-of-range number consumes its digits and sets ec.
      if (ec == std::errc() && ptr == end) return {name, number};
      break;
    }
    case ParameterValueType::Double: {
      // strtod, not from_chars: GCC 12's floating-point from_chars is not available everywhere.
      char* end = nullptr;
      const double number = std::strtod(value.c_str(), &end);
      // For empty text strtod leaves end at the start, which is also the string's end, so the
      // length test alone would accept it as 0.
      if (!value.empty() && end == value.c_str() + value.size()) return {name, number};
      break;
    }
    case ParameterValueType::String:
      return {name, value};
  }
  // Designer data that does not parse: the event still goes out, with the text as it is.
  Log::Warning("AnalitycsParameter: \"" + name + "\": \"" + value + "\" is not a number; sent as text");
  return {name, value};
}

AnalitycsEvent::AnalitycsEvent(std::string name, const std::vector<const sdk::AnalyticsParameter*>& sdkParameters)
    : eventName(std::move(name)) {
  for (const sdk::AnalyticsParameter* p : sdkParameters)
    if (p) parameters.push_back(*p);
}

AnalitycsEvent::AnalitycsEvent(std::string name, const std::vector<AnalitycsParameter>& designerParameters)
    : eventName(std::move(name)) {
  for (const AnalitycsParameter& p : designerParameters) parameters.push_back(p.ToSdkParameter());
}

}  // namespace fw::game
