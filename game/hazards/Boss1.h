// The tumour boss: it stands at the foot of its wall pounding the ground (its Enemy is marked
// isBoss1) and carries tumours that must all be touched in one continuous drag. Completing that
// tumour game explodes them and, once `maxGames` games are won, kills the boss; after that it can
// only be slashed down like any mob. Registered as GameController::osuBoss before its first frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/gfx/Material.h"
#include "engine/reflect/TypeInfo.h"
#include "game/battle/BattleHooks.h"

namespace fw::game {

class Enemy;
class GameController;
class Tumor;

class Boss1 : public Component, public IBossBehaviour, public ITumorBoss {
 public:
  FW_COMPONENT(Boss1)

  Ref<GameController> gameController;
  Ref<Enemy> myScript;
  int maxGames = 3;
  int gamesLeft = 0;
  bool isKilled = false;
  std::vector<Ref<Tumor>> tumors;
  Asset<Material> tumorOk;
  Asset<Material> tumorTouched;
  Asset<Material> tumorExploded;
  Ref<GameObject> particleExplode;  // template, copied at every tumour when they explode
  bool tmp = true;

  void KillTheBoss() override;
  void ExplodeTumors();
  void RestoreTumors() override;
  void GetHit() override {}
  int BossKind() const override { return 1; }
  bool IsKilled() const override { return isKilled; }

  void OnStart() override;
  void OnUpdate() override;
  std::string ContentProblem() const override;
  static void Describe(TypeBuilder<Boss1>& t);
};

}  // namespace fw::game
