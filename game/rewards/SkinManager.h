// Dresses the battle scene: the look of the location (sky texture, ground and crack atlas offsets,
// the tower's layer meshes, the colour of its stone trim, and the light of its air: sun, ambient,
// haze and sky tint), chosen by
// the level number; the player figure's skin; the flags' skin;
// the mobs' colour. The chosen skins persist under "PlayerSkin" and "FlagSkin".
//
// The location follows the level being played: before the first frame and again whenever a level
// starts (the battle calls RandomLocation with RandomEnemy), so the look changes from one level to
// the next and repeats after as many levels as there are locations.
//
// Content: the per-location arrays must be at least as long as skyTextures, and every location's
// tower layer as long as `towers`, and `palettes` empty (the scene's light stays) or as long as
// skyTextures; a shorter one is reported once at creation as a content error
// and its location is never applied (never read past a list). A stored skin index past its list
// (skins removed by an update) falls back to skin 0 with a log line.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/reflect/TypeInfo.h"
#include "game/battle/BattleHooks.h"

namespace fw::game {

class SkinManager : public Component, public ISkinManager {
 public:
  FW_COMPONENT(SkinManager)

  // The meshes of the tower's layers for one location, one per entry of `towers` (a built-in shape
  // name or a model path, as MeshRenderer::mesh takes).
  struct TowerLayer {
    std::vector<std::string> layers;
    static void DescribeRecord(TypeBuilder<TowerLayer>& t);
  };

  // The light of one location: the sun's colour and strength, the ambient from the sky and the
  // ground, the distance haze and the tint of the sky picture.
  struct Palette {
    Color sun = Color::White();
    float sunIntensity = 1.0f;
    Color skyAmbient = Color::White();
    Color groundAmbient = Color::White();
    Color fog = Color::White();
    float fogDensity = 0.0f;
    Color skyTint = Color::White();
    // The colour of the location's stone: every trim slot shows its own shade times this (white
    // keeps the plain grey stone work, and is what palettes written before it get).
    Color trimTint = Color::White();
    static void DescribeRecord(TypeBuilder<Palette>& t);
  };

  // A material of the tower's stone work (courses, battlements, door frame, rubble) and its shade in
  // the plain look. Each location sets the material's colour to this shade times its trimTint, so
  // the trim follows the location however many materials it has.
  struct TrimSlot {
    Asset<Material> material;
    Color color = Color::White();
    static void DescribeRecord(TypeBuilder<TrimSlot>& t);
  };

  static constexpr const char* kPlayerSkinKey = "PlayerSkin";
  static constexpr const char* kFlagSkinKey = "FlagSkin";

  static inline Ref<SkinManager> Instance;

  Asset<Material> skyMaterial;
  std::vector<Asset<Texture>> skyTextures;
  Asset<Material> groundMaterial;
  std::vector<float> groundColors;
  Asset<Material> towerMaterial;  // not read
  std::vector<TowerLayer> towerLayers;
  std::vector<Ref<MeshRenderer>> towers;
  Asset<Material> playerMaterial;
  std::vector<Asset<Material>> playerTextures;
  int currentPlayer = 0;
  std::vector<Ref<MeshRenderer>> flags;  // slot 1 carries the flag skin
  std::vector<Asset<Material>> flagMaterials;
  std::vector<Asset<Sprite>> flagSprites;
  int currentFlag = 0;
  Asset<Material> enemyMaterial;
  std::vector<Color> enemyColors;
  Asset<Material> crashMaterial;
  std::vector<float> crashColors;
  Ref<Light> sun;  // the scene's light the palettes dress
  std::vector<Palette> palettes;
  std::vector<TrimSlot> trim;  // the battle scene lists its tower's stone materials here

  // The location index RandomLocation chose last (-1 before).
  int currentLocation = -1;

  void SetPlayer(int i);
  void SetFlag(int i);
  void NextFlag() override;
  void RandomLocation() override;
  void SetSky(int i);
  void SetGround(int i);
  void SetTower(int i);
  void SetPalette(int i);
  void RandomEnemy() override;
  void SetEnemy(int i);

  int FlagCount() const override { return static_cast<int>(flagMaterials.size()); }
  int CurrentFlag() const override { return currentFlag; }
  void ShowFlag(const Ref<UiSprite>& target, int index) const override;
  int LocationCount() const { return static_cast<int>(skyTextures.size()); }

  // "" when the location data holds together, else what is wrong (reported at creation).
  std::string CheckContent() const;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<SkinManager>& t);

 private:
  void PreloadLooks() const;
  bool locationsUsable_ = true;
};

}  // namespace fw::game
