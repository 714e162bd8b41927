#include "engine/prefs/Prefs.h"

#include <charconv>

#include "engine/core/Engine.h"

namespace fw {
namespace {

PrefsStore* gInstalled = nullptr;

PrefsStore& Fallback() {
  static PrefsStore store;
  return store;
}

// Each engine starts with an empty in-memory fallback, so no test sees another's preferences.
[[maybe_unused]] const bool kResetRegistered = (Engine::RegisterStaticReset([] { Prefs::Reset(); }), true);

}  // namespace

void Prefs::SetStore(PrefsStore* store) { gInstalled = store; }

PrefsStore& Prefs::Store() { return gInstalled ? *gInstalled : Fallback(); }

void Prefs::Reset() {
  gInstalled = nullptr;
  Fallback().OpenInMemory();
}

std::string Prefs::Key(std::string_view prefix, int64_t number) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  std::string key;
  key.reserve(prefix.size() + static_cast<size_t>(result.ptr - digits));
  key.append(prefix);
  key.append(digits, result.ptr);
  return key;
}

std::optional<DateTime> Prefs::GetDateTime(std::string_view key) {
  if (Store().TypeOf(key) != PrefType::String) return std::nullopt;
  return ParseStoredText(Store().GetString(key));
}

void Prefs::SetDateTime(std::string_view key, DateTime value) { SetString(key, ToStoredText(value)); }

}  // namespace fw
