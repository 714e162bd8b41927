// Fuzzes the stored date-time text parser and the 64-bit binary form. Input: the first byte picks a
// time zone, the rest is the stored text; when at least 8 bytes follow, they are also read as a
// binary value. Any input must be rejected or give an in-range date-time that encodes back
// consistently; a text must be accepted exactly when it is a decimal int64.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/device/Clock.h"
#include "engine/prefs/DateTime.h"

namespace {

// Fixed-offset and daylight-saving zones, including one with half-hour changes and both signs.
const char* const kZones[] = {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "XST-5", "YST+5"};

void UseZone(unsigned index) {
  static int current = -1;
  if (static_cast<int>(index) == current) return;
  current = static_cast<int>(index);
  setenv("TZ", kZones[index], 1);
  tzset();
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_datetime: %s\n", what);
  std::abort();
}

// An independent reading of "optional '-' then decimal digits that fit in int64".
std::optional<int64_t> ReferenceParse(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  __int128 value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > (static_cast<__int128>(1) << 63)) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT64_MAX || value < INT64_MIN) return std::nullopt;
  return static_cast<int64_t>(value);
}

void CheckDecoded(const fw::DateTime& value, int64_t binary) {
  if (value.Ticks() < fw::DateTime::kMinTicks || value.Ticks() > fw::DateTime::kMaxTicks) Fail("ticks out of range");
  if (value.Kind() != fw::DateTimeKind::Local) {
    if (value.ToBinary() != binary) Fail("universal or unspecified value does not encode back to its binary form");
    return;
  }
  if (binary >= 0) Fail("local value from a binary form without bit 63");
  // A decoded local value is a real wall time, so it survives another round trip unchanged.
  const std::optional<fw::DateTime> again = fw::DateTime::FromBinary(value.ToBinary());
  if (!again || again->Kind() != fw::DateTimeKind::Local || again->Ticks() != value.Ticks()) {
    Fail("local value does not survive a second round trip");
  }
  (void)value.Year();
  (void)value.DayOfWeek();
  (void)fw::ToStoredText(value);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fw::Log::SetConsoleLevel(fw::LogLevel::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  UseZone(data[0] % (sizeof kZones / sizeof kZones[0]));
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::optional<fw::DateTime> parsed = fw::ParseStoredText(text);
  const std::optional<int64_t> reference = ReferenceParse(text);
  if (!reference) {
    if (parsed) Fail("accepted a text that is not a decimal int64");
  } else {
    const std::optional<fw::DateTime> direct = fw::DateTime::FromBinary(*reference);
    if (parsed.has_value() != direct.has_value()) Fail("text and binary decoding disagree");
    if (parsed) {
      if (parsed->Ticks() != direct->Ticks() || parsed->Kind() != direct->Kind()) Fail("text and binary decoding differ");
      CheckDecoded(*parsed, *reference);
    }
  }

  if (text.size() >= sizeof(int64_t)) {
    int64_t binary = 0;
    std::memcpy(&binary, text.data(), sizeof binary);
    if (const std::optional<fw::DateTime> value = fw::DateTime::FromBinary(binary)) CheckDecoded(*value, binary);
  }
  return 0;
}
