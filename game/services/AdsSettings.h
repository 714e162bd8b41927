// The ad account settings file (data/settings/ads.json): the mediation SDK key and the three ad
// unit identifiers. They are account secrets in a shipped game: read here, never logged, never
// written in code.
//
//   {"sdkKey": "...", "bannerID": "...", "interstitialID": "...", "rewardedID": "..."}
//
// Every entry is optional; a present one must be a string.
#pragma once

#include <optional>
#include <string>

namespace fw::game {

struct AdsSettings {
  std::string sdkKey;
  std::string bannerID;
  std::string interstitialID;
  std::string rewardedID;

  // Reads a file under the assets folder ("settings/ads.json"). A missing, unreadable or malformed
  // file gives nothing and one error line that names the file and the problem (never a value).
  static std::optional<AdsSettings> Load(const std::string& assetPath);
};

}  // namespace fw::game
