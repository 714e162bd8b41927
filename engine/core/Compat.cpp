#include "engine/core/Compat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fw {
namespace {

bool ReadsBack(const char* text, float value) { return std::strtof(text, nullptr) == value; }

}  // namespace

char* ShortestCharsPortable(char* first, char* last, float value) {
  char scientific[80];
  char fixed[80];
  if (std::isnan(value)) {
    std::snprintf(scientific, sizeof scientific, "%s", std::signbit(value) ? "-nan" : "nan");
  } else if (std::isinf(value)) {
    std::snprintf(scientific, sizeof scientific, "%s", value < 0 ? "-inf" : "inf");
  } else {
    // Fewest significant digits that read back; nine always do for a float.
    int digits = 1;
    for (; digits < 9; ++digits) {
      std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
      if (ReadsBack(scientific, value)) break;
    }
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    // printf pads the exponent to two digits with a sign; so does std::to_chars ("1e+10", "1e-05").
    // The fixed form with the fewest decimals that reads back is the other candidate.
    int fixedLength = -1;
    for (int decimals = 0; decimals <= 50; ++decimals) {
      const int n = std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
      if (n > 0 && n < static_cast<int>(sizeof fixed) && ReadsBack(fixed, value)) {
        fixedLength = n;
        break;
      }
    }
    if (fixedLength >= 0 && static_cast<size_t>(fixedLength) <= std::string_view(scientific).size()) {
      std::snprintf(scientific, sizeof scientific, "%s", fixed);
    }
  }
  const std::string_view text(scientific);
  if (text.size() > static_cast<size_t>(last - first)) return nullptr;
  std::memcpy(first, text.data(), text.size());
  return first + text.size();
}

}  // namespace fw
