/*
 * Reads a JSON settings file into an AdsSettings value: open, parse, check the root, then copy the
 * known strings. Failures found on the way go through one local helper that logs the reason and
 * returns nullopt. AdsManager::OnCreate uses the result only to fill identifiers that are still
 * empty.
 */
#include "game/services/AdsSettings.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace fw::game {

std::optional<AdsSettings> AdsSettings::Load(const std::string& assetPath) {
  const std::filesystem::path file = Resources::Root() / assetPath;
  auto fail = [&file](const std::string& why) -> std::optional<AdsSettings> {
    Log::Error("ads settings: " + file.string() + ": " + why);
    return std::nullopt;
  };
  std::ifstream in(file);
  if (!in) return fail("cannot be read");
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {  // parse errors and numbers beyond a double
    return fail(std::string("not valid JSON (") + e.what() + ")");
  }
  if (!json.is_object()) return fail("expected an object of settings");

  // Filled locally, so a wrong type in a later entry also discards strings already copied. An
  // empty object still succeeds, with four empty strings.
  AdsSettings settings;
  const std::pair<const char*, std::string*> entries[] = {{"sdkKey", &settings.sdkKey},
                                                           {"bannerID", &settings.bannerID},
                                                           {"interstitialID", &settings.interstitialID},
                                                           {"rewardedID", &settings.rewardedID}};
  for (const auto& [name, out] : entries) {
    auto it = json.find(name);
    if (it == json.end()) continue;
    // The message names the entry only: its value may be a secret.
    if (!it->is_string()) return fail(std::string("\"") + name + "\" must be a string");
    *out = it->get<std::string>();
  }
  return settings;
}

}  // namespace fw::game
