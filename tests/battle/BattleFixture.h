// A small battle built in code for the Part-level tests: a GameController with its four sides, a
// MobSpawner whose four sides each have a ground spawn node with three roads (run, climb at the wall
// foot, end at the top) and a 3 x 5 air grid, a tower with seven models and four flags, and mob
// templates (ordinary, strong with armour, boss) animated by data/animators/mob_basic.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/battle/Config.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/MobSpawner.h"
#include "game/battle/Tower.h"
#include "game/battle/TowerPlayer.h"
#include "game/battle/WayPoint.h"
#include "tests/support/TestSupport.h"

namespace fw::game::test {

class BattleFixture : public fw::test::EngineTest {
 protected:
  void SetUp() override;

  // Builds the battle switched off; Activate() lets its components wake up (creation reads the
  // preference keys, so set them before).
  void Build();
  void Activate();
  // Build + Activate + one frame, so every component has started.
  void BuildAndStart();

  static Asset<Config> Wave(std::vector<Config::MobInfo> mobs);
  static Config::MobInfo Mob(float delay = 1, MobSpawner::MobType type = MobSpawner::MobType::Enemy, int hp = 1);
  // Every side of every hand-made level gets `wave` (one wave per side).
  void SetAllLevels(const Asset<Config>& wave);

  // A mob template: root (Enemy) > Pivot > Model (Animator, AnimationEvents) > armour pieces.
  GameObject* MobTemplate(const std::string& path, int armours);

  // Mobs under the bot container that are neither dying nor dead.
  std::vector<Enemy*> Mobs() const;
  // Removes the built battle (for tests that build several in a row).
  void DestroyBattle();

 public:

  GameObject* root = nullptr;
  GameController* gc = nullptr;
  MobSpawner* spawner = nullptr;
  Tower* tower = nullptr;
  TowerPlayer* figure = nullptr;
  Camera* camera = nullptr;
  GameObject* crackTemplate = nullptr;
  GameObject* hitEffectTemplate = nullptr;
  std::vector<GameObject*> bombSpawners;
  std::vector<WayPoint*> spawnNodes;          // per side
  std::vector<std::vector<WayPoint*>> roads;  // per side, the three first road nodes
  std::vector<WayPoint*> tops;                // per side, the end nodes of the centre road
  std::vector<GameObject*> towerModels;
  std::vector<GameObject*> flags;
};

}  // namespace fw::game::test
