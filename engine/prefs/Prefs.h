// The static preferences facade the game calls everywhere (player-prefs style). It forwards to the
// PrefsStore the engine installed; with none installed it uses an internal in-memory store, so code
// under test never crashes for want of a store. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/DateTime.h"
#include "engine/prefs/PrefsStore.h"

namespace fw {

class Prefs {
 public:
  // The store stays owned by the caller and must outlive its installation; nullptr goes back to the
  // internal in-memory store.
  static void SetStore(PrefsStore* store);
  static PrefsStore& Store();
  // Uninstalls any store and empties the internal one (engine teardown), so every test starts clean.
  static void Reset();

  static int32_t GetInt(std::string_view key, int32_t def = 0) { return Store().GetInt(key, def); }
  static float GetFloat(std::string_view key, float def = 0.0f) { return Store().GetFloat(key, def); }
  static std::string GetString(std::string_view key, std::string_view def = {}) { return Store().GetString(key, def); }
  static void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
  // Writes this frame's changes now; the engine also does this at the end of every frame.
  static bool Save() { return Store().CommitPending(); }
  static bool CommitPending() { return Store().CommitPending(); }

  // Stored values the game depends on, read defensively: a missing key gives `def`; a stored value
  // outside [lo, hi] is clamped into it, and a value of another type (or a float that is not finite)
  // gives `def`, each with one warning line naming the key. Nothing is written back.
  // Without bounds it only checks the type.
  static int32_t GetIntInRange(std::string_view key, int32_t def, int32_t lo = std::numeric_limits<int32_t>::min(),
                               int32_t hi = std::numeric_limits<int32_t>::max());
  static float GetFloatInRange(std::string_view key, float def, float lo, float hi);

  // Booleans are the integers 1 and 0; any non-zero stored integer reads as true.
  static bool GetBool(std::string_view key, bool def = false) { return GetInt(key, def ? 1 : 0) != 0; }
  static void SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

  // A prefix followed by the decimal text of a number, no leading zeros: Key("lockitem_", 101).
  static std::string Key(std::string_view prefix, int64_t number);

  // Stored date-times (text of the 64-bit binary form). Absent when the key is missing, holds another
  // type, or its text is not a valid stored date-time. The value is written with its own kind; the
  // game writes local values (Clock::Now()).
  static std::optional<DateTime> GetDateTime(std::string_view key);
  static void SetDateTime(std::string_view key, DateTime value);
};

}  // namespace fw
