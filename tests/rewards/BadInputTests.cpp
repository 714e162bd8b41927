// Designer data the shop and the SkinManager cannot use: a clear content error at creation and no
// read past a list afterwards.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/RewardedVideoController.h"
#include "game/rewards/ShopManager.h"
#include "game/rewards/SkinManager.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

// Loads small scenes whose shop or SkinManager lists do not fit together, then checks that the log
// names the faulty list and that later calls leave the wallet, materials or light as they were.
// The log capture starts before the scene loads, because the errors are expected from creation.
// The components are reached through their static Instance, so a scene has to be loaded before the
// calls.
class RewardsBadInput : public test::EngineTest {};

// A wallet with money and a shop of two items whose fields are replaced by `shopFields`.
std::string ShopScene(const std::string& shopFields) {
  // `shopFields` is pasted between the braces as it is, so it must be a list of JSON members
  // without outer braces or a trailing comma. The "Plain" object gives a reference that resolves
  // to an object without a ShopItem.
  return R"({"objects": [
    {"name": "Wallet", "components": [{"type": "RewardedVideoController", "fields": {"noLockItems": true, "currency": 0}}]},
    {"name": "Item0", "id": "i0", "components": [{"type": "ShopItem"}]},
    {"name": "Item1", "id": "i1", "components": [{"type": "ShopItem"}]},
    {"name": "Plain", "id": "plain"},
    {"name": "Shop", "components": [{"type": "ShopManager", "fields": {)" +
         shopFields + R"(}}]}
  ]})";
}

TEST_F(RewardsBadInput, ShopListsThatDoNotHoldTogetherAreAContentErrorAndSellNothing) {
  const struct {
    const char* name;
    const char* fields;
    const char* says;
  } cases[] = {
      {"prices short",
       R"("allSkins": [{"ref": "i0"}, {"ref": "i1"}], "categories": [{"ref": "i0"}, {"ref": "i1"}], "categoryPrices": [10, 20])",
       "categoryPrices has 2 prices; 3 are needed"},
      {"no offers", R"("allSkins": [{"ref": "i0"}], "categories": [], "categoryPrices": [10, 20])",
       "categories (the items offered by the draw) is empty"},
      {"no skins", R"("allSkins": [], "categories": [{"ref": "i0"}], "categoryPrices": [10, 20])", "allSkins is empty"},
      {"offer without item",
       R"("allSkins": [{"ref": "i0"}], "categories": [{"ref": "plain"}], "categoryPrices": [10, 20])",
       "categories[0] carries no ShopItem"},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps a message from an earlier case from satisfying this one.
    LogCapture log;
    LoadScene(ShopScene(c.fields));
    Frames(2);
    EXPECT_TRUE(log.Contains("content error")) << c.name;
    EXPECT_TRUE(log.Contains(c.says)) << c.name;
    // 1000 is far above the listed prices of 10 and 20, so a refused sale cannot be put down to
    // lack of money.
    RewardedVideoController::Instance->AddCurrency(1000, false);
    ShopManager::Instance->RandomizeCategory();
    // The wait gives a draw that runs over several frames time to take its money before the
    // balance is checked.
    Frames(300);
    EXPECT_EQ(RewardedVideoController::Instance->currency, 1000) << c.name << ": nothing is sold";
    // Nothing is expected of the result; the call only has to get through with the broken lists.
    ShopManager::Instance->UpdatePrice();
    // The next case on a fresh engine.
    engine_.reset();
    engine_ = std::make_unique<Engine>(MakeConfig());
  }
}

TEST_F(RewardsBadInput, LocationArraysShorterThanTheSkiesAreAContentErrorAndLeaveTheLook) {
  LogCapture log;
  // The three sky textures set the number of locations. crashColors has three entries as well, so
  // groundColors, with two, is the list that falls short.
  LoadScene(R"({"objects": [
    {"name": "Skins", "components": [{"type": "SkinManager", "fields": {
      "skyMaterial": "templates/rewards/materials/sky",
      "skyTextures": ["textures/rewards/sky_0", "textures/rewards/sky_1", "textures/rewards/sky_2"],
      "groundMaterial": "templates/rewards/materials/ground", "groundColors": [0, 0.2],
      "crashMaterial": "templates/rewards/materials/crack", "crashColors": [0, 0.2, 0.4]}}]}
  ]})");
  Frames(2);
  EXPECT_TRUE(log.Contains("groundColors has 2 entries for 3 locations"));
  SkinManager* skins = SkinManager::Instance;
  ASSERT_TRUE(skins);
  const auto sky = skins->skyMaterial->mainTexture;
  skins->RandomLocation();
  // -1 means no location was chosen: the choice is refused as a whole, even though the first two
  // skies do have a ground colour.
  EXPECT_EQ(skins->currentLocation, -1);
  EXPECT_EQ(skins->skyMaterial->mainTexture, sky);
  // The setters on their own never read past their lists either.
  skins->SetGround(2);
  skins->SetSky(7);
  // The index below zero checks the lower end of the range, while the other setters get indices
  // past the upper end.
  skins->SetTower(-1);
  skins->SetEnemy(3);
  skins->SetFlag(5);
  EXPECT_EQ(skins->skyMaterial->mainTexture, sky);
}

TEST_F(RewardsBadInput, APaletteListShorterThanTheSkiesIsAContentErrorAndLeavesTheLight) {
  LogCapture log;
  // The single palette has a red sun and intensity 3, unlike the light's own values, so applying
  // it by mistake would be noticed.
  LoadScene(R"({"objects": [
    {"name": "Sun", "id": "sun", "components": [{"type": "Light", "fields": {"color": [0.9, 0.8, 0.7]}}]},
    {"name": "Skins", "components": [{"type": "SkinManager", "fields": {
      "skyMaterial": "templates/rewards/materials/sky",
      "skyTextures": ["textures/rewards/sky_0", "textures/rewards/sky_1"],
      "groundMaterial": "templates/rewards/materials/ground", "groundColors": [0, 0.2],
      "crashMaterial": "templates/rewards/materials/crack", "crashColors": [0, 0.2],
      "sun": {"ref": "sun"}, "palettes": [{"sun": [1, 0, 0], "sunIntensity": 3}]}}]}
  ]})");
  Frames(2);
  EXPECT_TRUE(log.Contains("palettes has 1 entries for 2 locations"));
  SkinManager* skins = SkinManager::Instance;
  ASSERT_TRUE(skins);
  const Light* sun = skins->sun;
  ASSERT_TRUE(sun);
  // Even palette 0, which is in the list, was not applied while loading. The colour was given as
  // three numbers and is compared with alpha 1.
  EXPECT_EQ(sun->color, (Color{0.9f, 0.8f, 0.7f, 1.0f}));
  skins->SetPalette(1);  // past the list: nothing read, nothing changed
  EXPECT_EQ(sun->color, (Color{0.9f, 0.8f, 0.7f, 1.0f}));
  // The scene sets no intensity, so 1 is the light's default; 3 would mean the palette got
  // through.
  EXPECT_FLOAT_EQ(sun->intensity, 1.0f);
}

}  // namespace
}  // namespace fw::game
