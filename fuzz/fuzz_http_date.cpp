// Fuzzes the HTTP Date header parser. Any input must be refused with a reason, or give a universal
// date-time that formats back to exactly the input once the day and month names are in their usual
// letter case (the form is fixed, so nothing else can have been accepted).
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/net/HttpDate.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view input) {
  std::fprintf(stderr, "fuzz_http_date: %s: \"%.*s\"\n", what, static_cast<int>(input.size()), input.data());
  std::abort();
}

bool SameIgnoringNameCase(std::string_view input, const std::string& formatted) {
  if (input.size() != formatted.size()) return false;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const bool inName = i < 3 || (i >= 8 && i < 11);  // day name, month name
    const char a = inName ? static_cast<char>(std::tolower(static_cast<unsigned char>(input[i]))) : input[i];
    const char b = inName ? static_cast<char>(std::tolower(static_cast<unsigned char>(formatted[i]))) : formatted[i];
    if (a != b) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto moment = fw::HttpDate::Parse(input, &why);
  if (!moment) {
    if (why.empty()) Fail("refused without a reason", input);
    return 0;
  }
  if (moment->Kind() != fw::DateTimeKind::Utc) Fail("accepted a value that is not universal time", input);
  if (moment->Millisecond() != 0 || moment->Ticks() % fw::TimeSpan::kTicksPerSecond != 0)
    Fail("fraction of a second", input);
  if (!SameIgnoringNameCase(input, fw::HttpDate::Format(*moment)))
    Fail("accepted a text that is not the fixed form", input);
  return 0;
}
