// The SkinManager on the battle scene: the location look by level number (sky, ground, tower,
// cracks, the colour of the tower's stone trim and the light of the location), the player and flag skins kept across
// restarts, the flag video and stored skins that no longer exist.
#include <set>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Texture.h"
#include "engine/reflect/StateDump.h"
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
    for (const SkinManager::TrimSlot& slot : s.trim) {
      ASSERT_TRUE(slot.material);
      EXPECT_EQ(slot.material->color, Tinted(slot.color, p.trimTint)) << "location " << loc;
    }
  }
  static Color Tinted(Color shade, Color tint) {
    return {shade.r * tint.r, shade.g * tint.g, shade.b * tint.b, shade.a};
  }
  // The shared material a renderer of the battle scene draws with (slot 0).
  const Material* MaterialOf(const std::string& path) const {
    const GameObject* go = Find(path);
    const MeshRenderer* r = go ? go->GetComponent<MeshRenderer>() : nullptr;
    return r && !r->materials.empty() ? r->materials[0].get() : nullptr;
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

// The tower's stone work (plinth, courses, cornice, corner stones, door arch, battlement stubs and
// rubble of every ruin stage) wears the location's stone: every material it uses is in the trim
// list, and each location gives it a colour of its own; coming back to a location gives its colour
// again.
TEST_F(SkinTest, TheTowersStoneTrimTakesEachLocationsColour) {
  LoadBattle();
  const SkinManager& s = Skins();
  std::set<const Material*> trim;
  for (const SkinManager::TrimSlot& slot : s.trim) trim.insert(slot.material.get());
  std::set<const MeshRenderer*> skinned;
  for (const Ref<MeshRenderer>& r : s.towers) skinned.insert(r.Get());
  // The door's wood, iron bands and ring keep their own colours.
  const std::set<std::string> ownColours = {"templates/battle/materials/wood", "templates/battle/materials/iron",
                                            "templates/battle/materials/gold"};
  int pieces = 0;
  for (int stage = 0; stage < 7; ++stage) {
    GameObject* model = Find("Tower/Model" + std::to_string(stage));
    ASSERT_TRUE(model);
    for (const MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>(true)) {
      if (skinned.count(r) || r->materials.empty() || r->materials[0].path().rfind("templates/rewards/", 0) == 0 ||
          ownColours.count(r->materials[0].path()))
        continue;
      ++pieces;
      EXPECT_TRUE(trim.count(r->materials[0].get()))
          << ObjectPath(*r->gameObject()) << " draws with " << r->materials[0].path() << ", which no location colours";
    }
  }
  EXPECT_GT(pieces, 100) << "the stone work of seven stages";

  const std::vector<std::string> pieceNames = {"Tower/Model0/Plinth", "Tower/Model0/Door/Arch", "Tower/Model6/Rubble0",
                                               "Tower/Model6/Stub0"};
  std::vector<std::vector<Color>> looks;
  for (int loc = 0; loc < s.LocationCount(); ++loc) {
    Gc().currentLevel = loc;
    Skins().RandomLocation();
    ASSERT_EQ(s.currentLocation, loc);
    ExpectLocation(loc);
    std::vector<Color> look;
    for (const std::string& name : pieceNames) {
      const Material* m = MaterialOf(name);
      ASSERT_TRUE(m) << name;
      look.push_back(m->color);
    }
    for (std::size_t other = 0; other < looks.size(); ++other)
      EXPECT_NE(looks[other][0], look[0]) << "locations " << other << " and " << loc << " share the trim's colour";
    looks.push_back(look);
  }
  for (int loc : {2, 0, 2}) {
    Gc().currentLevel = loc;
    Skins().RandomLocation();
    for (std::size_t k = 0; k < pieceNames.size(); ++k)
      EXPECT_EQ(MaterialOf(pieceNames[k])->color, looks[static_cast<std::size_t>(loc)][k]) << pieceNames[k];
  }
}

// Skin data written before the trim colours (palettes without trimTint, no trim list) still loads
// without a content error and dresses the location; a trim slot without a tint keeps its own shade.
TEST_F(SkinTest, SkinDataWithoutTrimColoursStillLoadsAndKeepsTheStonesOwnShade) {
  LogCapture log;
  LoadScene(R"({"objects": [
    {"name": "Sun", "id": "sun", "components": [{"type": "Light"}]},
    {"name": "Old", "components": [{"type": "SkinManager", "fields": {
      "skyMaterial": "templates/rewards/materials/sky",
      "skyTextures": ["textures/rewards/sky_0", "textures/rewards/sky_1"],
      "groundMaterial": "templates/rewards/materials/ground", "groundColors": [0, 0.2],
      "crashMaterial": "templates/rewards/materials/crack", "crashColors": [0, 0.2],
      "sun": {"ref": "sun"}, "palettes": [{"sun": [1, 0.9, 0.8]}, {"sun": [0.8, 0.9, 1]}]}}]},
    {"name": "Stone", "components": [{"type": "MeshRenderer", "fields": {"mesh": "box",
      "materials": ["templates/battle/materials/stone2"]}}]}
  ]})");
  Frames(2);
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  SkinManager* old = SkinManager::Instance;
  ASSERT_TRUE(old);
  ASSERT_TRUE(old->trim.empty());
  EXPECT_EQ(old->palettes[1].trimTint, Color::White());
  old->SetPalette(1);
  EXPECT_EQ(old->sun->color, (Color{0.8f, 0.9f, 1.0f, 1.0f}));

  // The same palettes with a trim list: the stone shows its shade untinted.
  old->trim.push_back(
      {Asset<Material>(Resources::Load<Material>("templates/battle/materials/stone2")), Color{0.5f, 0.4f, 0.3f, 1.0f}});
  old->SetPalette(0);
  const MeshRenderer* stone = GameObject::Find("Stone")->GetComponent<MeshRenderer>();
  EXPECT_EQ(stone->materials[0]->color, (Color{0.5f, 0.4f, 0.3f, 1.0f}));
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
