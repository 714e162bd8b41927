// The mob spawner: releases the mobs of the current wave onto the current side of the tower, one at
// a time with each mob's own delay; gives each mob its path, speed and hit points; counts the mobs of
// the side still in play; and tells GameController when to load the next wave, when to turn to the
// next side and when the level is won. One lives in the battle scene (GameController::mobSpawner).
// Also owns the enumerations of the wave records (Config.h) and the first-mob and boss hints.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

struct Config;
class WayPoint;
class GameController;

class MobSpawner : public Component {
 public:
  FW_COMPONENT(MobSpawner)

  enum class MobType { Enemy = 0, Strong = 1, Boss = 2 };
  enum class RoadDirection { Left = 0, Center = 1, Right = 2, Random = 3, Boss = 4 };
  enum class SpawnType { Ground = 0, Air = 1 };

  // The air spawn grid of one side: columns of heights.
  struct WhereToWidth {
    std::vector<Ref<WayPoint>> whereToSpawn;
    static void DescribeRecord(TypeBuilder<WhereToWidth>& t);
  };
  struct WhereToAir {
    std::vector<WhereToWidth> whereToWidth;
    static void DescribeRecord(TypeBuilder<WhereToAir>& t);
  };

  // Scene data.
  std::vector<Ref<WayPoint>> whereToSpawn;   // per side; nextWaypoints are the roads left, centre, right
  std::vector<WhereToAir> whereToAir;        // per side
  std::vector<Ref<GameObject>> botTemplates;
  std::vector<Ref<GameObject>> botStrongTemplates;
  std::vector<Ref<GameObject>> bossTemplates;  // by MobInfo::templateIndex; 3 follows GetHPForJapan
  std::vector<float> timers = std::vector<float>(4, 0.0f);  // only entry 0 is used
  std::vector<int> currentIndex = std::vector<int>(4, 0);   // only entry 0 is used

  // State.
  Asset<Config> myConfig;
  int mobsLeft = 0;  // may go below 0
  float nextWaveTimer = 0;
  bool mobsNotOver = false;
  bool mobsOver = false;
  bool myFirstMob = false;
  int curLevel = 0;
  Ref<GameObject> currentBot;
  Ref<GameController> gameController;

  void Init(const Asset<Config>& config);
  void NextWave(const Asset<Config>& config);
  void KillMob();
  void SpawnBot(int side);
  int GetHPForJapan() const;

  // Hint routines (the first-mob pause and the boss hint log line).
  Routine NextSide();
  Routine CallFirstTutorial();
  void CallBossTutorial();
  Routine CallTutorial();

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  static void Describe(TypeBuilder<MobSpawner>& t);

 private:
  // The waypoint a new mob starts towards, or null when the scene lacks it (logged once per cause).
  WayPoint* AirPoint(int side, int width, int height) const;
};

}  // namespace fw::game

FW_ENUM_NAMES(fw::game::MobSpawner::MobType, "Enemy", "Strong", "Boss")
FW_ENUM_NAMES(fw::game::MobSpawner::RoadDirection, "Left", "Center", "Right", "Random", "Boss")
FW_ENUM_NAMES(fw::game::MobSpawner::SpawnType, "Ground", "Air")
