// The SkinManager on the battle scene: the location look by level number (sky, ground, tower,
// cracks and the light of the location), the player and flag skins kept across restarts, the flag video and stored
// skins that no longer exist.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Texture.h"
#include "game/battle/Tower.h"
#include "tests/rewards/RewardsFixture.h"

namespace fw::game::test_rewards {
namespace {

class SkinTest : public RewardsTest {
 protected:
  // Every part of location `loc`'s look is in place.
  void ExpectLocation(int loc) {
    const SkinManager& s = Skins();
    const auto i = static_cast<std::size_t>(loc);
    EXPECT_EQ(s.currentLocation, loc);
    EXPECT_EQ(s.skyMaterial->mainTexture, s.skyTextures[i]) << "location " << loc;
    EXPECT_FLOAT_EQ(s.groundMaterial->mainTextureOffset.x, s.groundColors[i]);
    EXPECT_FLOAT_EQ(s.crashMaterial->mainTextureOffset.x, s.crashColors[i]);
    EXPECT_FLOAT_EQ(s.crashMaterial->mainTextureOffset.y, 0.5f);
    for (std::size_t j = 0; j < s.towers.size(); ++j) EXPECT_EQ(s.towers[j]->mesh, s.towerLayers[i].layers[j]) << j;
    ASSERT_EQ(s.palettes.size(), s.skyTextures.size());
    const SkinManager::Palette& p = s.palettes[i];
    const Light* sun = s.sun;
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->color, p.sun) << "location " << loc;
    EXPECT_FLOAT_EQ(sun->intensity, p.sunIntensity);
    EXPECT_EQ(sun->skyColor, p.skyAmbient);
    EXPECT_EQ(sun->groundColor, p.groundAmbient);
    EXPECT_EQ(sun->fogColor, p.fog);
    EXPECT_FLOAT_EQ(sun->fogDensity, p.fogDensity);
    EXPECT_EQ(s.skyMaterial->color, p.skyTint);
  }
  MeshRenderer& FlagRenderer(int k) const { return *Skins().flags[static_cast<std::size_t>(k)]; }
};

TEST_F(SkinTest, TheLocationFollowsTheLevelNumber) {
  LoadBattle();
  ASSERT_EQ(Skins().LocationCount(), 5);
  ASSERT_EQ(Skins().towers.size(), 49u) << "seven tower stages: walls and their battlements";
  ExpectLocation(1);  // a fresh install plays level 1
  const struct {
    int level;
    int location;
  } cases[] = {{7, 2}, {5, 0}, {10, 0}, {13, 3}, {24, 4}};
  for (const auto& c : cases) {
    Gc().currentLevel = c.level;
    Skins().RandomLocation();
    ExpectLocation(c.location);
  }
}

TEST_F(SkinTest, NoLocationsLightBurnsItsGroundToWhite) {
  // The ground's lit face (facing the sky, the sun straight on) gets the sky ambient plus the sun;
  // bright grounds (sand, snow) need a weaker light, or their texture clips to a flat white.
  LoadBattle();
  const SkinManager& s = Skins();
  const Texture& atlas = *s.groundMaterial->mainTexture;
  const int count = s.LocationCount();
  ASSERT_EQ(static_cast<int>(s.palettes.size()), count);
  for (int loc = 0; loc < count; ++loc) {
    // The mean colour of the location's column of the ground atlas.
    Color mean{0, 0, 0, 0};
    int n = 0;
    for (int y = 0; y < atlas.height(); y += 4) {
      for (int x = loc * atlas.width() / count; x < (loc + 1) * atlas.width() / count; x += 4, ++n) {
        const Color c = atlas.GetPixel(x, y);
        mean = {mean.r + c.r, mean.g + c.g, mean.b + c.b, 0};
      }
    }
    const SkinManager::Palette& p = s.palettes[static_cast<std::size_t>(loc)];
    const float channels[3][3] = {
        {mean.r, p.skyAmbient.r, p.sun.r}, {mean.g, p.skyAmbient.g, p.sun.g}, {mean.b, p.skyAmbient.b, p.sun.b}};
    float light = 0;
    for (const auto& c : channels) {
      light += (c[1] + c[2] * p.sunIntensity) / 3.0f;
      EXPECT_LT(c[0] / static_cast<float>(n) * (c[1] + c[2] * p.sunIntensity), 0.97f) << "location " << loc;
    }
    // Not mended by dimming the location into mud.
    EXPECT_GT(light, 0.8f) << "location " << loc;
  }
}

TEST_F(SkinTest, EachNewLevelWearsItsLocationAndTheMobsTakeAColour) {
  LoadBattle();
  const Color first = Skins().enemyMaterial->color;
  bool colours = false;
  int normalLevels = 0;
  while (normalLevels < 6) {
    // The next button of the win panel starts the next level (or the bonus level, which keeps the look).
    const int before = Skins().currentLocation;
    Gc().StartNewGame();
    if (Gc().isBonusLevel) {
      EXPECT_EQ(Skins().currentLocation, before);
    } else {
      ++normalLevels;
      ExpectLocation(Gc().currentLevel % 5);
      const Color now = Skins().enemyMaterial->color;
      bool known = false;
      for (const Color& c : Skins().enemyColors) known = known || c == now;
      EXPECT_TRUE(known);
      colours = colours || !(now == first);
    }
    Frames(1);
    Gc().GameOver(true);
    Frames(1);
  }
  EXPECT_EQ(Gc().currentLevel, 7) << "six levels and a bonus level were played";
  EXPECT_TRUE(colours) << "six levels in one colour";
}

TEST_F(SkinTest, SkinsAndTheLevelsLookSurviveARestart) {
  LoadBattle();
  Shop().allSkins[4]->Unlock();
  Shop().allSkins[4]->OnClick();
  Skins().NextFlag();
  Skins().NextFlag();
  Gc().currentLevel = 8;
  Prefs::SetInt("CurrentLevel", 8);
  Restart();
  EXPECT_EQ(Skins().currentPlayer, 4);
  EXPECT_EQ(Skins().playerMaterial->mainTexture, Skins().playerTextures[4]->mainTexture);
  EXPECT_EQ(Skins().currentFlag, 2);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(FlagRenderer(k).MaterialAt(1)->mainTexture, Skins().flagMaterials[2]->mainTexture);
  EXPECT_TRUE(Shop().allSkins[4]->isBought);
  ExpectLocation(3);
}

TEST_F(SkinTest, TheLastFlagSkinWrapsToTheFirst) {
  LoadBattle();
  const int flags = Skins().FlagCount();
  ASSERT_EQ(flags, 6);
  for (int i = 1; i < flags; ++i) Skins().NextFlag();
  EXPECT_EQ(Prefs::GetInt("FlagSkin", -1), flags - 1);
  Skins().NextFlag();
  EXPECT_EQ(Skins().currentFlag, 0);
  EXPECT_EQ(Prefs::GetInt("FlagSkin", -1), 0);
  EXPECT_EQ(FlagRenderer(0).MaterialAt(1)->mainTexture, Skins().flagMaterials[0]->mainTexture);
}

TEST_F(SkinTest, StoredSkinsPastTheListFallBackToTheDefaultWithALogLine) {
  const struct { int player, flag; } cases[] = {{8, 0}, {42, 6}, {-3, 99}, {0, -1}};
  for (const auto& c : cases) {
    Prefs::SetInt("PlayerSkin", c.player);
    Prefs::SetInt("FlagSkin", c.flag);
    LogCapture log;
    Restart();
    EXPECT_EQ(Skins().currentPlayer, 0);
    EXPECT_EQ(Skins().currentFlag, 0);
    EXPECT_EQ(Prefs::GetInt("PlayerSkin", -1), 0);
    EXPECT_EQ(Skins().playerMaterial->mainTexture, Skins().playerTextures[0]->mainTexture);
    EXPECT_EQ(log.Contains("stored player skin"), c.player != 0) << c.player;
    EXPECT_EQ(log.Contains("stored flag skin"), c.flag != 0) << c.flag;
  }
}

TEST_F(SkinTest, TheFlagVideoAdvancesTheFlagSkinOnlyOnceWatched) {
  LoadBattle();
  Gc().AddFlagLevel(100);
  ASSERT_TRUE(Gc().flagPanel->activeSelf());
  EXPECT_EQ(Gc().nextFlagSprite->sprite(), Skins().flagSprites[1].get()) << "the panel shows the next flag";
  WaitForVideo();
  SdkSystem::Suite()->Mediation().ScriptNextShow(sdk::AdFormat::Rewarded, sdk::ShowScript::ClosesEarly());
  Gc().FlagAds();
  WatchToTheEnd();
  EXPECT_EQ(Skins().currentFlag, 0) << "a video closed early pays nothing";
  EXPECT_FALSE(Prefs::HasKey("FlagSkin"));
  WaitForVideo();
  Gc().FlagAds();
  Frames(60);
  EXPECT_EQ(Skins().currentFlag, 0) << "nothing before the video ends";
  WatchToTheEnd();
  EXPECT_EQ(Skins().currentFlag, 1);
  EXPECT_EQ(Prefs::GetInt("FlagSkin", -1), 1);
  EXPECT_EQ(FlagRenderer(2).MaterialAt(1)->mainTexture, Skins().flagMaterials[1]->mainTexture);
}

}  // namespace
}  // namespace fw::game::test_rewards
