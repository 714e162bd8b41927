/*
 * Reads the store addresses from JSON into a StoreSettings. Load and Find both go through Slot,
 * which maps a key to its member.
 */
#include "game/shell/StoreSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/reflect/SceneLoader.h"

namespace fw::game {
namespace {
// Load writes through Slot's result without a null check, so each key listed here needs a branch
// in Slot.
const char* const kKeys[] = {"storePageUrl", "storeUrlPrefix", "packageId", "privacyPolicyUrl"};

// The member a key names, const or not as the settings are.
template <class S>
auto Slot(S& s, std::string_view name) -> decltype(&s.storePageUrl) {
  if (name == "storePageUrl") return &s.storePageUrl;
  if (name == "storeUrlPrefix") return &s.storeUrlPrefix;
  if (name == "packageId") return &s.packageId;
  if (name == "privacyPolicyUrl") return &s.privacyPolicyUrl;
  return nullptr;
}
}  // namespace

std::optional<StoreSettings> StoreSettings::Load(const std::string& assetPath) {
  Json doc;
  LoadResult r = SceneLoader::ReadJson(Resources::Root() / assetPath, &doc);
  if (!r.ok) {
    Log::Error("Store settings: " + r.error);
    return std::nullopt;
  }
  if (!doc.is_object()) {
    Log::Error("Store settings: " + assetPath + ": expected an object");
    return std::nullopt;
  }
  StoreSettings s;
  for (const char* key : kKeys) {
    // An absent key leaves its member empty, while a present one of another type, null included,
    // discards the whole result.
    if (!doc.contains(key)) continue;
    if (!doc[key].is_string()) {
      Log::Error(std::string("Store settings: ") + assetPath + ": " + key + ": expected a string");
      return std::nullopt;
    }
    *Slot(s, key) = doc[key].get<std::string>();
  }
  return s;
}

// The pointer leads into this object, so it must not outlive the settings.
const std::string* StoreSettings::Find(std::string_view name) const { return Slot(*this, name); }

}  // namespace fw::game
