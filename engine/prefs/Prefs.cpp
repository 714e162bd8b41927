/*
 * Forwards static preference calls to the installed store, or to a private in-memory one when none
 * is installed. The ranged getters ask for the stored type first, then read and clamp, so a bad
 * value turns into a usable one plus a warning while the store stays as it was. Date-times travel
 * as strings through the same store.
 */
#include "engine/prefs/Prefs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fw {
namespace {

PrefsStore* gInstalled = nullptr;

// A function-local static is built on first use, so it is ready whichever file's static
// initialisers run first.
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
  // The longest int64_t text, "-9223372036854775808", has 20 characters, so 24 suffice and the
  // result needs no error check.
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  std::string key;
  key.reserve(prefix.size() + static_cast<size_t>(result.ptr - digits));
  key.append(prefix);
  key.append(digits, result.ptr);
  return key;
}

namespace {

const char* TypeName(PrefType type) {
  switch (type) {
    case PrefType::Int: return "an integer";
    case PrefType::Float: return "a float";
    case PrefType::String: return "a string";
  }
  return "another type";
}

// The shared body of GetIntInRange and GetFloatInRange.
template <class T>
T ReadInRange(std::string_view key, T def, T lo, T hi) {
  constexpr PrefType kType = std::is_same_v<T, float> ? PrefType::Float : PrefType::Int;
  const std::optional<PrefType> type = Prefs::Store().TypeOf(key);
  if (!type) return def;
  auto warn = [&](const std::string& why, T used) {
    Log::Warning("Preferences: stored '" + std::string(key) + "' " + why + "; using " + std::to_string(used));
    return used;
  };
  if (*type != kType) return warn(std::string("is ") + TypeName(*type) + ", not " + TypeName(kType), def);
  T stored{};
  if constexpr (kType == PrefType::Float) {
    stored = Prefs::Store().GetFloat(key, def);
    if (!std::isfinite(stored)) return warn("is not a finite number", def);
  } else {
    stored = Prefs::Store().GetInt(key, def);
  }
  // std::clamp needs lo <= hi. With 0..10, a stored 12 becomes 10 and is reported, while 7 comes
  // back silently.
  const T value = std::clamp(stored, lo, hi);
  if (value != stored)
    return warn("= " + std::to_string(stored) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi), value);
  return value;
}

}  // namespace

int32_t Prefs::GetIntInRange(std::string_view key, int32_t def, int32_t lo, int32_t hi) {
  return ReadInRange(key, def, lo, hi);
}

float Prefs::GetFloatInRange(std::string_view key, float def, float lo, float hi) {
  return ReadInRange(key, def, lo, hi);
}

std::optional<DateTime> Prefs::GetDateTime(std::string_view key) {
  // An empty optional compares unequal to a value, so a missing key and a wrong type both leave
  // here.
  if (Store().TypeOf(key) != PrefType::String) return std::nullopt;
  return ParseStoredText(Store().GetString(key));
}

void Prefs::SetDateTime(std::string_view key, DateTime value) { SetString(key, ToStoredText(value)); }

}  // namespace fw
