// The bonus level: no mobs come; its coin cannons fire ten volleys one second apart (the first a
// quarter second after the start), every coin the drag passes over pays one unit of money, and three
// seconds after the last volley the level ends as a win. The bonus win panel's button then offers
// five times the coins collected for a rewarded video. One in the battle scene
// (GameController::bonusLevel).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/reflect/TypeInfo.h"
#include "game/battle/BattleHooks.h"

namespace fw::game {

class BonusSpawner;
class GameController;

class BonusLevel : public Component, public IBonusLevel {
 public:
  FW_COMPONENT(BonusLevel)

  Ref<GameController> gameController;
  std::vector<Ref<BonusSpawner>> bonusSpawners;
  float timer = 1;
  int launchesLeft = 10;
  int maxLaunches = 10;
  int collected = 0;
  bool stopLaunch = false;
  Ref<GameObject> btnX5;

  void ResetTimer() override;
  void SetSpawnersActive(bool f) override;
  int Collected() const override { return collected; }
  void X5Ads();
  void X5AfterAds();
  void CollectX5();
  Routine EndBonusLevel();

  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override;
  std::string ContentProblem() const override;
  static void Describe(TypeBuilder<BonusLevel>& t);
};

}  // namespace fw::game
