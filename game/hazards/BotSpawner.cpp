/*
 * Creates mobs at one waypoint from three pools of templates. OnStart launches Spawner, an endless
 * routine that waits and then calls SpawnBot if the game is on; SpawnBoss is not on that timer and
 * runs when called. Both hand a pool to SpawnFrom, which draws one template, creates the mob and
 * gives it its waypoint and side.
 */
#include "game/hazards/BotSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/WayPoint.h"

namespace fw::game {

void BotSpawner::Describe(TypeBuilder<BotSpawner>& t) {
  t.Field("mySide", &BotSpawner::mySide)
      .Field("spawnTimer", &BotSpawner::spawnTimer)
      .Field("whereToSpawn", &BotSpawner::whereToSpawn)
      .Field("botTemplates", &BotSpawner::botTemplates)
      .Field("botStrongTemplates", &BotSpawner::botStrongTemplates)
      .Field("bossTemplates", &BotSpawner::bossTemplates)
      .Field("currentBot", &BotSpawner::currentBot)
      .Field("gameController", &BotSpawner::gameController);
  t.Method("SpawnBot", &BotSpawner::SpawnBot).Method("SpawnBoss", &BotSpawner::SpawnBoss);
}
FW_REGISTER_COMPONENT(BotSpawner)

void BotSpawner::OnStart() {
  gameController = GameController::Instance;
  StartRoutine(Spawner());
}

Routine BotSpawner::Spawner() {
  // The random first wait of up to a second keeps spawners that start together from creating their
  // mobs in step.
  co_await WaitForSeconds(Random::Range(0.0f, 1.0f));
  for (;;) {
    co_await WaitForSeconds(spawnTimer);
    // The game state is read after the wait, so a turn that falls while the game is off is
    // skipped, not made up later.
    if (gameController && gameController->isGameOn) SpawnBot();
  }
}

// The draw gives whole numbers from 0 to 99: the 75 values from 25 up pick the normal pool, the 25
// from 0 to 24 the strong one.
void BotSpawner::SpawnBot() { SpawnFrom(Random::Range(0, 100) > 24 ? botTemplates : botStrongTemplates); }

void BotSpawner::SpawnBoss() { SpawnFrom(bossTemplates); }

void BotSpawner::SpawnFrom(const std::vector<Ref<GameObject>>& pool) {
  // An empty pool is passed over quietly: with no strong templates, about a quarter of the turns
  // create nothing.
  if (pool.empty() || !whereToSpawn) return;
  GameObject* original = pool[static_cast<std::size_t>(Random::Range(0, static_cast<int>(pool.size())))];
  if (!original) return;
  GameController* gc = gameController ? gameController.Get() : GameController::Instance.Get();
  currentBot = Instantiate(original, whereToSpawn->transform()->position(), original->transform()->localRotation,
                           gc && gc->botContainer ? gc->botContainer.Get() : nullptr);
  if (Enemy* enemy = currentBot ? currentBot->GetComponent<Enemy>() : nullptr) {
    enemy->nextWaypoint = whereToSpawn;
    enemy->mySide = mySide;
  }
}

std::string BotSpawner::ContentProblem() const {
  if (!whereToSpawn) return "whereToSpawn: the spawner needs the waypoint its mobs start at";
  // Empty pools are accepted, but each slot present must hold a template with an Enemy. The
  // message names the pool and the index, so a bad second strong template reads
  // botStrongTemplates/1.
  for (auto [pool, name] :
       {std::pair{&botTemplates, "botTemplates"}, std::pair{&botStrongTemplates, "botStrongTemplates"},
        std::pair{&bossTemplates, "bossTemplates"}})
    for (std::size_t i = 0; i < pool->size(); ++i)
      if (!(*pool)[i] || !(*pool)[i]->GetComponent<Enemy>())
        return std::string(name) + "/" + std::to_string(i) + ": the mob template needs an Enemy";
  return {};
}

}  // namespace fw::game
