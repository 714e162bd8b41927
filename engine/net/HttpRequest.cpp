/*
 * Finds a response header by name with a linear scan in arrival order, comparing lengths before
 * letters.
 */
#include "engine/net/HttpRequest.h"

#include <cctype>

namespace fw {

const std::string* HttpResponse::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    }
    // Points into `headers`, so it is valid only while that vector is unchanged.
    if (same) return &value;
  }
  return nullptr;
}

}  // namespace fw
