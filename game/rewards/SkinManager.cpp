/*
 * Applies the player's skin, the flag and the look of a level's location by writing into
 * materials, renderers and a light. OnCreate checks and preloads the content, and OnStart restores
 * the stored skins and picks the location. RandomLocation passes one index to SetSky, SetGround,
 * SetTower and SetPalette, so the location lists are parallel: entry i of each belongs to the same
 * place. SetPlayer and NextFlag store the choice as well as show it.
 */
#include "game/rewards/SkinManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Model.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiSprite.h"
#include "game/battle/GameController.h"
#include "game/rewards/ShopManager.h"

namespace fw::game {
namespace {

const bool kReset = (Engine::RegisterStaticReset([] { SkinManager::Instance = {}; }), true);

template <class T>
bool InRange(int i, const std::vector<T>& list) {
  // The size is cast to int so that the comparison stays signed.
  return i >= 0 && i < static_cast<int>(list.size());
}

// A stored skin index that is not in its list (skins removed by an update): the default skin.
int StoredSkin(const char* key, int count, const char* what) {
  const int stored = Prefs::GetInt(key, 0);
  if (stored >= 0 && stored < count) return stored;
  // An empty list gives 0 without a warning, so callers still have to check the range. A stored 7
  // with 5 skins gives 0 and a warning.
  if (count > 0)
    Log::Warning(std::string("SkinManager: stored ") + what + " skin " + std::to_string(stored) + " is not among the " +
                 std::to_string(count) + " skins; the default skin 0 is used");
  return 0;
}

}  // namespace

void SkinManager::TowerLayer::DescribeRecord(TypeBuilder<TowerLayer>& t) { t.Field("layers", &TowerLayer::layers); }

void SkinManager::Palette::DescribeRecord(TypeBuilder<Palette>& t) {
  t.Field("sun", &Palette::sun)
      .Field("sunIntensity", &Palette::sunIntensity)
      .Field("skyAmbient", &Palette::skyAmbient)
      .Field("groundAmbient", &Palette::groundAmbient)
      .Field("fog", &Palette::fog)
      .Field("fogDensity", &Palette::fogDensity)
      .Field("skyTint", &Palette::skyTint)
      .Field("trimTint", &Palette::trimTint);
}

void SkinManager::TrimSlot::DescribeRecord(TypeBuilder<TrimSlot>& t) {
  t.Field("material", &TrimSlot::material).Field("color", &TrimSlot::color);
}

void SkinManager::Describe(TypeBuilder<SkinManager>& t) {
  t.Field("skyMaterial", &SkinManager::skyMaterial)
      .Field("skyTextures", &SkinManager::skyTextures)
      .Field("groundMaterial", &SkinManager::groundMaterial)
      .Field("groundColors", &SkinManager::groundColors)
      .Field("towerMaterial", &SkinManager::towerMaterial)
      .Field("towerLayers", &SkinManager::towerLayers)
      .Field("towers", &SkinManager::towers)
      .Field("playerMaterial", &SkinManager::playerMaterial)
      .Field("playerTextures", &SkinManager::playerTextures)
      .Field("currentPlayer", &SkinManager::currentPlayer)
      .Field("flags", &SkinManager::flags)
      .Field("flagMaterials", &SkinManager::flagMaterials)
      .Field("flagSprites", &SkinManager::flagSprites)
      .Field("currentFlag", &SkinManager::currentFlag)
      .Field("enemyMaterial", &SkinManager::enemyMaterial)
      .Field("enemyColors", &SkinManager::enemyColors)
      .Field("crashMaterial", &SkinManager::crashMaterial)
      .Field("crashColors", &SkinManager::crashColors)
      .Field("sun", &SkinManager::sun)
      .Field("palettes", &SkinManager::palettes)
      .Field("trim", &SkinManager::trim)
      .Field("currentLocation", &SkinManager::currentLocation)
      .Method("SetPlayer", &SkinManager::SetPlayer)
      .Method("SetFlag", &SkinManager::SetFlag)
      .Method("NextFlag", &SkinManager::NextFlag)
      .Method("RandomLocation", &SkinManager::RandomLocation)
      .Method("SetSky", &SkinManager::SetSky)
      .Method("SetGround", &SkinManager::SetGround)
      .Method("SetTower", &SkinManager::SetTower)
      .Method("SetPalette", &SkinManager::SetPalette)
      .Method("RandomEnemy", &SkinManager::RandomEnemy)
      .Method("SetEnemy", &SkinManager::SetEnemy);
}
FW_REGISTER_COMPONENT(SkinManager)

std::string SkinManager::CheckContent() const {
  // The skies set the number of locations. Other lists may be longer but not shorter; `palettes`
  // may also be empty, and `towerLayers` matters only when there are `towers`.
  const std::size_t n = skyTextures.size();
  if (groundColors.size() < n)
    return "groundColors has " + std::to_string(groundColors.size()) + " entries for " + std::to_string(n) +
           " locations";
  if (crashColors.size() < n)
    return "crashColors has " + std::to_string(crashColors.size()) + " entries for " + std::to_string(n) + " locations";
  if (!palettes.empty() && palettes.size() < n)
    return "palettes has " + std::to_string(palettes.size()) + " entries for " + std::to_string(n) + " locations";
  if (!towers.empty() && towerLayers.size() < n)
    return "towerLayers has " + std::to_string(towerLayers.size()) + " entries for " + std::to_string(n) + " locations";
  for (std::size_t i = 0; i < towerLayers.size() && !towers.empty(); ++i) {
    // SetTower gives mesh j to tower j, so a short list would leave some towers with the previous
    // location's mesh.
    if (towerLayers[i].layers.size() < towers.size())
      return "towerLayers[" + std::to_string(i) + "] has " + std::to_string(towerLayers[i].layers.size()) +
             " meshes for " + std::to_string(towers.size()) + " tower layers";
  }
  return "";
}

void SkinManager::OnCreate() {
  Instance = this;
  // The same object is reachable through the interface and the concrete type; OnDestroy releases
  // both.
  ISkinManager::instance = this;
  const std::string problem = CheckContent();
  // Holds back RandomLocation only: SetPlayer and SetFlag do not look at it, so skins still work
  // with bad location lists.
  locationsUsable_ = problem.empty();
  if (!locationsUsable_)
    Log::Error("SkinManager on '" + gameObject()->name + "': content error: " + problem +
               "; the location look is not changed");
  PreloadLooks();
}

void SkinManager::PreloadLooks() const {
  // Every location's sky and tower meshes, read now and handed to the renderer to upload ahead of
  // use: the frame that switches a look then only swaps references.
  GfxSystem& gfx = GfxSystem::Get();
  for (const Asset<Texture>& sky : skyTextures) gfx.Preload(std::shared_ptr<const Texture>(sky.shared()));
  for (const TowerLayer& layer : towerLayers) {
    for (const std::string& mesh : layer.layers) {
      if (mesh.find('/') == std::string::npos) continue;  // a built-in shape
      // An empty result is skipped, and the loop goes on with the next mesh.
      if (Asset<Model> model = Resources::Load<Model>(mesh)) gfx.Preload(std::shared_ptr<const Model>(model.shared()));
    }
  }
}

void SkinManager::OnStart() {
  currentFlag = StoredSkin(kFlagSkinKey, FlagCount(), "flag");
  // Shows the flag without storing it, so an outdated stored index stays in the preferences until
  // NextFlag replaces it.
  SetFlag(currentFlag);
  currentPlayer = StoredSkin(kPlayerSkinKey, static_cast<int>(playerTextures.size()), "player");
  // Stores the index again, so an outdated player skin is replaced by 0 in the preferences at the
  // first start that finds it.
  SetPlayer(currentPlayer);
  RandomLocation();
}

void SkinManager::OnDestroy() {
  // The two references are tested separately, as another manager may have replaced either one.
  if (Instance.Get() == this) Instance = {};
  if (ISkinManager::instance.Get() == this) ISkinManager::instance = {};
}

void SkinManager::SetPlayer(int i) {
  // Ownership is not checked here: ShopItem::OnClick does that before it calls, and other callers
  // have to do it themselves.
  if (!InRange(i, playerTextures)) {
    if (!playerTextures.empty())
      Log::Warning("SkinManager: player skin " + std::to_string(i) + " does not exist; the default skin 0 is used");
    // Also reached with an empty list, where 0 has no entry either; that is why the range is
    // tested again before the copy.
    i = 0;
  }
  currentPlayer = i;
  Prefs::SetInt(kPlayerSkinKey, i);
  // The look is copied into `playerMaterial`, which stays the same object, so renderers that use
  // it need no change.
  if (playerMaterial && InRange(i, playerTextures) && playerTextures[static_cast<std::size_t>(i)])
    playerMaterial->CopyPropertiesFrom(*playerTextures[static_cast<std::size_t>(i)]);
  // Moves the shop's frame along with the skin. The shop is optional, and the skin is applied and
  // stored without it.
  if (ShopManager* shop = ShopManager::Instance) shop->TransformSelection(i);
}

void SkinManager::SetFlag(int i) {
  // Changes the look alone: `currentFlag` and the stored choice are left to the caller, as
  // NextFlag does.
  if (!InRange(i, flagMaterials) || !flagMaterials[static_cast<std::size_t>(i)]) return;
  const Material& skin = *flagMaterials[static_cast<std::size_t>(i)];
  for (const Ref<MeshRenderer>& r : flags) {
    MeshRenderer* renderer = r;
    if (!renderer) continue;
    // Slot 1 is the renderer's second material, and the one that carries the flag's skin; a
    // renderer without it is passed over.
    if (Material* second = renderer->MaterialAt(1)) second->CopyPropertiesFrom(skin);
  }
}

void SkinManager::NextFlag() {
  currentFlag += 1;
  // Wraps to the first flag: with 4 flags, 3 becomes 4 and then 0. A count of 0 also ends at 0,
  // and SetFlag then finds no material and does nothing.
  if (currentFlag >= FlagCount()) currentFlag = 0;
  Prefs::SetInt(kFlagSkinKey, currentFlag);
  SetFlag(currentFlag);
}

void SkinManager::ShowFlag(const Ref<UiSprite>& target, int index) const {
  UiSprite* sprite = target;
  // Only fills the given sprite; the flag in use and the stored choice do not change.
  if (!sprite || !InRange(index, flagSprites)) return;
  sprite->SetSprite(flagSprites[static_cast<std::size_t>(index)]);
  // The preview shows the picture as it is, not tinted by the placeholder colour.
  sprite->color = Color::White();
}

// Despite the name nothing is drawn at random: the level number picks the location, so a level
// looks the same each time it is played with the same content.
void SkinManager::RandomLocation() {
  if (skyTextures.empty() || !locationsUsable_) return;
  const GameController* gc = GameController::Instance;
  const int count = LocationCount();
  // The remainder in C++ takes the sign of the level, hence the added count: with 4 locations,
  // level 6 gives 2, and level -1 gives -1, then 3. Without a controller it is location 1, or 0
  // when there is only one. `count` is the divisor and must not be 0.
  const int index = gc ? ((gc->currentLevel % count) + count) % count : 1 % count;
  currentLocation = index;
  SetSky(index);
  SetGround(index);
  SetTower(index);
  SetPalette(index);
}

void SkinManager::SetSky(int i) {
  if (!skyMaterial || !InRange(i, skyTextures)) return;
  skyMaterial->SetTexture("_MainTex", skyTextures[static_cast<std::size_t>(i)]);
}

void SkinManager::SetGround(int i) {
  if (!groundMaterial || !InRange(i, groundColors)) return;
  // The entries of `groundColors` are not colours but horizontal texture offsets, which shift the
  // material to another part of its picture.
  groundMaterial->mainTextureOffset = Vec2(groundColors[static_cast<std::size_t>(i)], 0);
}

void SkinManager::SetTower(int i) {
  if (InRange(i, towerLayers)) {
    const std::vector<std::string>& layers = towerLayers[static_cast<std::size_t>(i)].layers;
    for (std::size_t j = 0; j < towers.size() && j < layers.size(); ++j) {
      // A missing renderer is skipped without closing the gap, so the later towers keep their own
      // meshes.
      if (MeshRenderer* r = towers[j]) r->mesh = layers[j];
    }
  }
  // Tested apart from the tower meshes, so the crash material follows the location even when there
  // are no meshes to swap. Its entries are horizontal offsets too, with the vertical one fixed at
  // 0.5.
  if (crashMaterial && InRange(i, crashColors))
    crashMaterial->mainTextureOffset = Vec2(crashColors[static_cast<std::size_t>(i)], 0.5f);
}

void SkinManager::SetPalette(int i) {
  // With no palettes the light, the sky tint and the trim keep the values they have.
  if (!InRange(i, palettes)) return;
  const Palette& p = palettes[static_cast<std::size_t>(i)];
  // Without a light only this block is skipped; the sky tint and the trim below still follow the
  // palette.
  if (Light* light = sun) {
    light->color = p.sun;
    light->intensity = p.sunIntensity;
    light->skyColor = p.skyAmbient;
    light->groundColor = p.groundAmbient;
    light->fogColor = p.fog;
    light->fogDensity = p.fogDensity;
  }
  // The sky material is shared with the camera's skybox: the tint colours the picture.
  if (skyMaterial) skyMaterial->color = p.skyTint;
  // From the slot's own shade, not the material's current colour: switching back and forth between
  // locations never drifts.
  for (const TrimSlot& slot : trim) {
    if (!slot.material) continue;
    // A slot red of 0.5 under a tint of 0.8 gives 0.4 however often it is applied; multiplying the
    // material's own colour would give 0.32 the second time. Alpha is taken from the slot
    // untinted.
    slot.material->color =
        Color{slot.color.r * p.trimTint.r, slot.color.g * p.trimTint.g, slot.color.b * p.trimTint.b, slot.color.a};
  }
}

void SkinManager::RandomEnemy() {
  // Without colours the enemy material keeps the one it has.
  if (enemyColors.empty()) return;
  SetEnemy(Random::Range(0, static_cast<int>(enemyColors.size())));
}

void SkinManager::SetEnemy(int i) {
  if (!enemyMaterial || !InRange(i, enemyColors)) return;
  // Written into the one `enemyMaterial`, so enemies that share it change colour together.
  enemyMaterial->color = enemyColors[static_cast<std::size_t>(i)];
}

}  // namespace fw::game
