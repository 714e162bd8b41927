// The tower in the middle of the level: its hit points and bar, the seven models from intact to
// ruined with crack effects, the flags on its top, and the loot chest shown after a won level.
// Hits come from mobs that finish their climb, boss blows, bombs and bomb pickups; at 0 hit points
// the flags fall, the defender figure loses its crown and the level is lost.
//
// The chest's behaviour (LootBox, later work) plugs in through ILootBox (BattleHooks.h) on the
// `chestScript` object.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/UiSprite.h"

namespace fw::game {

class GameController;

class Tower : public Component {
 public:
  FW_COMPONENT(Tower)

  int maxHP = 10;
  int HP = 0;  // may fall below 0
  Ref<UiSprite> hpFill;
  float hpPercent = 0;
  std::vector<Ref<GameObject>> towerModels;  // 7, intact (0) to ruined (6); exactly one is shown
  int currentModel = 0;
  int newModel = 0;
  std::vector<Ref<Transform>> placesDestroy;
  Ref<GameObject> particleDestroy;  // template of the crack effect
  Ref<GameObject> hitEffect;        // template of the effect where a boss blow lands
  Vec3 hitPosition{0, 0, 0};
  // The world x at which boss-blow markers stand, in front of this tower's wall (scene data; the
  // default is where it stood for the tower the game was first laid out for).
  float hitEffectX = -3.26f;
  std::vector<Ref<GameObject>> flags;  // flags[0] also marks the height of the danger zone
  std::vector<Ref<GameObject>> flagsLeft;
  int flagsLeftNum = 4;
  int flagToLose = 0;
  Ref<GameObject> myChest;
  Ref<GameObject> chestScript;   // carries the chest's ILootBox
  Ref<GameObject> currentChest;  // optional extra chest removed at every reset
  Ref<GameController> gameController;

  void Init();
  void LoseHP(int val);
  void SpawnChest();
  void DestroyChest();
  void HitEffect(Transform* where);
  void ChooseSkin();
  void ApplySkin(int skin);
  void RestoreFlags();
  void LoseAllFlags();
  void LoseFlag();

  // The height of the first flag, which marks the danger zone; once a frame.
  float DangerHeight() const;

  // The model index for a share of hit points left, in percent.
  static int ModelForPercent(float percent);
  // The same for `hp` of `maxHp` hit points, compared exactly (hp × 100 against each threshold ×
  // maxHp), so a share on a threshold takes the row the table gives it.
  static int ModelForHitPoints(int hp, int maxHp);

  void OnStart() override;
  static void Describe(TypeBuilder<Tower>& t);

 private:
  mutable std::int64_t dangerFrame_ = -1;
  mutable float dangerHeight_ = 0;
};

}  // namespace fw::game
