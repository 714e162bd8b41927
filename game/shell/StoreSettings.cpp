#include "game/shell/StoreSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/reflect/SceneLoader.h"

namespace fw::game {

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
  for (auto [key, target] : {std::pair{"storePageUrl", &s.storePageUrl}, std::pair{"storeUrlPrefix", &s.storeUrlPrefix},
                             std::pair{"packageId", &s.packageId}}) {
    if (!doc.contains(key)) continue;
    if (!doc[key].is_string()) {
      Log::Error(std::string("Store settings: ") + assetPath + ": " + key + ": expected a string");
      return std::nullopt;
    }
    *target = doc[key].get<std::string>();
  }
  return s;
}

}  // namespace fw::game
