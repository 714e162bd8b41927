// A stand-alone mob spawner: while its object is active it creates a mob at its waypoint every
// `spawnTimer` seconds (a strong one in a quarter of the draws). Its mobs keep their templates' hit
// points and are not added to the wave's count of live mobs.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class GameController;
class WayPoint;

class BotSpawner : public Component {
 public:
  FW_COMPONENT(BotSpawner)

  int mySide = 0;
  float spawnTimer = 3;
  Ref<WayPoint> whereToSpawn;
  std::vector<Ref<GameObject>> botTemplates;
  std::vector<Ref<GameObject>> botStrongTemplates;
  std::vector<Ref<GameObject>> bossTemplates;
  Ref<GameObject> currentBot;
  Ref<GameController> gameController;

  void SpawnBot();
  void SpawnBoss();
  Routine Spawner();

  void OnStart() override;
  std::string ContentProblem() const override;
  static void Describe(TypeBuilder<BotSpawner>& t);

 private:
  void SpawnFrom(const std::vector<Ref<GameObject>>& pool);
};

}  // namespace fw::game
