// The store page settings file (data/settings/store.json): where the rate prompt sends a player and
// the addresses of the settings panel's links.
//
//   {"storePageUrl": "market://details?id=com.example.game", "storeUrlPrefix": "market://details?id=",
//    "packageId": "com.example.game", "privacyPolicyUrl": "https://example.com/privacy"}
//
// Every entry is optional; a present one must be a string.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fw::game {

struct StoreSettings {
  std::string storePageUrl;    // the game's store page (the rate window's five stars)
  std::string storeUrlPrefix;  // followed by packageId: the reminder's store address
  std::string packageId;
  std::string privacyPolicyUrl;  // the settings panel's privacy policy link

  // The entry of that name ("storePageUrl", ...); null for a name the file does not have.
  const std::string* Find(std::string_view name) const;

  // Reads a file under the assets folder ("settings/store.json"); a missing or malformed file
  // gives nothing and one error line naming the file and the problem.
  static std::optional<StoreSettings> Load(const std::string& assetPath);
};

}  // namespace fw::game
