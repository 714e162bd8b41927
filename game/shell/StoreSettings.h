// The store page settings file (data/settings/store.json): where the rate prompt sends a player.
//
//   {"storePageUrl": "market://details?id=com.example.game", "storeUrlPrefix": "market://details?id=",
//    "packageId": "com.example.game"}
//
// Every entry is optional; a present one must be a string.
#pragma once

#include <optional>
#include <string>

namespace fw::game {

struct StoreSettings {
  std::string storePageUrl;    // the game's store page (the rate window's five stars)
  std::string storeUrlPrefix;  // followed by packageId: the reminder's store address
  std::string packageId;

  // Reads a file under the assets folder ("settings/store.json"); a missing or malformed file
  // gives nothing and one error line naming the file and the problem.
  static std::optional<StoreSettings> Load(const std::string& assetPath);
};

}  // namespace fw::game
