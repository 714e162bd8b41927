// The SkinManager on the battle scene: the location look by level number (sky, ground, tower and
// cracks), the player and flag skins kept across restarts, the flag video and stored skins that
// no longer exist.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/gfx/MeshRenderer.h"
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
  for (int k = 0; k < 4; ++k) EXPECT_EQ(FlagRenderer(k).MaterialAt(1)->mainTexture, Skins().flagMaterials[2]->mainTexture);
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
  const struct {
    int player, flag;
  } cases[] = {{8, 0}, {42, 6}, {-3, 99}, {0, -1}};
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
