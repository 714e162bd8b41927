#include "engine/prefs/Prefs.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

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

namespace {

const char* TypeName(PrefType type) {
  switch (type) {
    case PrefType::Int: return "an integer";
    case PrefType::Float: return "a float";
    case PrefType::String: return "a string";
  }
  return "another type";
}

}  // namespace

int32_t Prefs::GetIntInRange(std::string_view key, int32_t def, int32_t lo, int32_t hi) {
  const std::optional<PrefType> type = Store().TypeOf(key);
  if (!type) return def;
  const std::string name(key);
  if (*type != PrefType::Int) {
    Log::Warning("Preferences: stored '" + name + "' is " + TypeName(*type) + ", not an integer; using " +
                 std::to_string(def));
    return def;
  }
  const int32_t stored = Store().GetInt(key, def);
  const int32_t value = std::clamp(stored, lo, hi);
  if (value != stored)
    Log::Warning("Preferences: stored '" + name + "' = " + std::to_string(stored) + " is outside " +
                 std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(value));
  return value;
}

float Prefs::GetFloatInRange(std::string_view key, float def, float lo, float hi) {
  const std::optional<PrefType> type = Store().TypeOf(key);
  if (!type) return def;
  const std::string name(key);
  if (*type != PrefType::Float) {
    Log::Warning("Preferences: stored '" + name + "' is " + TypeName(*type) + ", not a float; using " +
                 std::to_string(def));
    return def;
  }
  const float stored = Store().GetFloat(key, def);
  if (!std::isfinite(stored)) {
    Log::Warning("Preferences: stored '" + name + "' is not a finite number; using " + std::to_string(def));
    return def;
  }
  const float value = std::clamp(stored, lo, hi);
  if (value != stored)
    Log::Warning("Preferences: stored '" + name + "' = " + std::to_string(stored) + " is outside " +
                 std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(value));
  return value;
}

std::optional<DateTime> Prefs::GetDateTime(std::string_view key) {
  if (Store().TypeOf(key) != PrefType::String) return std::nullopt;
  return ParseStoredText(Store().GetString(key));
}

void Prefs::SetDateTime(std::string_view key, DateTime value) { SetString(key, ToStoredText(value)); }

}  // namespace fw
