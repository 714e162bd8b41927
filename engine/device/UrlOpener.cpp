#include "engine/device/UrlOpener.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace fw {
namespace {

constexpr std::array<std::string_view, 3> kSchemes{"https://", "http://", "market://"};

bool PlainUrlCharacter(char c) {
  if (c >= 'a' && c <= 'z') return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  // Unreserved and the delimiters a query needs; no quotes, spaces, backslashes, backticks, '$',
  // ';', '|', '<', '>' or anything a shell or a launcher could read as more than an address.
  static constexpr std::string_view kAllowed = "-._~:/?#[]@!&()*+,=%";
  return kAllowed.find(c) != std::string_view::npos;
}

}  // namespace

std::string UrlOpener::Refusal(std::string_view url) {
  if (url.empty()) return "the address is empty";
  if (url.size() > 2048) return "the address is longer than 2048 characters";
  auto scheme = std::find_if(kSchemes.begin(), kSchemes.end(), [&](std::string_view s) {
    return url.size() > s.size() && std::equal(s.begin(), s.end(), url.begin(), [](char a, char b) {
             return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
           });
  });
  if (scheme == kSchemes.end()) return "only http, https and market addresses are opened";
  for (char c : url) {
    if (!PlainUrlCharacter(c)) return "the address holds a character that is not allowed in a URL";
  }
  return {};
}

bool UrlOpener::Open(const std::string& url) {
  std::string why = Refusal(url);
  if (!why.empty()) {
    // The address itself may be anything; say only how long it was.
    Log::Warning("Open URL refused (" + std::to_string(url.size()) + " characters): " + why);
    return false;
  }
  Get().OpenChecked(url);
  return true;
}

void RecordingUrlOpener::OpenChecked(const std::string& url) {
  Log::Info("Open URL " + url);
  Trace::Emit("url", {{"url", url}});
  opened.push_back(url);
}

}  // namespace fw
