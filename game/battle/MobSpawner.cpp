/*
 * Releases one wave at a time on the side being fought. Init or NextWave loads a wave, and
 * OnUpdate lets out at most one mob per frame through SpawnBot. Once the list is used up, it sets
 * mobsOver and asks the game controller for another wave every 2 s. Each mob made adds to mobsLeft
 * and KillMob takes it off. When no mob is left, mobsOver is set and the side's last wave is
 * playing, KillMob moves to the next side or ends the game on the last one.
 */
#include "game/battle/MobSpawner.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/BattleUi.h"
#include "game/battle/Config.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/WayPoint.h"

namespace fw::game {
namespace {

constexpr float kNextWaveTick = 2.0f;

// An empty pool gives null, which SpawnBot treats as a mob to skip.
GameObject* Pick(const std::vector<Ref<GameObject>>& pool) {
  if (pool.empty()) return nullptr;
  return pool[static_cast<std::size_t>(Random::Range(0, static_cast<int>(pool.size())))];
}

}  // namespace

void MobSpawner::WhereToWidth::DescribeRecord(TypeBuilder<WhereToWidth>& t) {
  t.Field("whereToSpawn", &WhereToWidth::whereToSpawn);
}
void MobSpawner::WhereToAir::DescribeRecord(TypeBuilder<WhereToAir>& t) {
  t.Field("whereToWidth", &WhereToAir::whereToWidth);
}

void MobSpawner::Describe(TypeBuilder<MobSpawner>& t) {
  t.Field("whereToSpawn", &MobSpawner::whereToSpawn)
      .Field("whereToAir", &MobSpawner::whereToAir)
      .Field("botTemplates", &MobSpawner::botTemplates)
      .Field("botStrongTemplates", &MobSpawner::botStrongTemplates)
      .Field("bossTemplates", &MobSpawner::bossTemplates)
      .Field("timers", &MobSpawner::timers)
      .Field("currentIndex", &MobSpawner::currentIndex)
      .Field("myConfig", &MobSpawner::myConfig)
      .Field("mobsLeft", &MobSpawner::mobsLeft)
      .Field("nextWaveTimer", &MobSpawner::nextWaveTimer)
      .Field("mobsNotOver", &MobSpawner::mobsNotOver)
      .Field("mobsOver", &MobSpawner::mobsOver)
      .Field("myFirstMob", &MobSpawner::myFirstMob)
      .Field("curLevel", &MobSpawner::curLevel)
      .Field("currentBot", &MobSpawner::currentBot)
      .Field("gameController", &MobSpawner::gameController);
  t.Method("KillMob", &MobSpawner::KillMob).Method("SpawnBot", &MobSpawner::SpawnBot);
}
FW_REGISTER_COMPONENT(MobSpawner)

void MobSpawner::OnCreate() {
  // NextWave writes entries 0 to 3, so both lists need at least four; longer lists from the scene
  // keep their size.
  timers.resize(std::max<std::size_t>(timers.size(), 4), 0.0f);
  currentIndex.resize(std::max<std::size_t>(currentIndex.size(), 4), 0);
  myFirstMob = Prefs::GetIntInRange("FirstMob", 1) == 1;
}

void MobSpawner::OnStart() { gameController = GameController::Instance; }

// Only Init clears mobsLeft. NextWave keeps it, because mobs of the previous wave may still be
// alive and must be counted.
void MobSpawner::Init(const Asset<Config>& config) {
  mobsLeft = 0;
  NextWave(config);
}

void MobSpawner::NextWave(const Asset<Config>& config) {
  nextWaveTimer = 0;
  myConfig = config;
  // The new wave is not released yet: a kill before the next update must not end the side.
  mobsOver = false;
  for (int i = 0; i < 4; ++i) {
    timers[static_cast<std::size_t>(i)] = 0;
    currentIndex[static_cast<std::size_t>(i)] = 0;
  }
}

void MobSpawner::OnUpdate() {
  GameController* gc = gameController ? gameController.Get() : GameController::Instance.Get();
  // The timers stand still while no battle is on, so a wave continues where it stopped.
  if (!gc || !gc->isGameOn) return;
  mobsNotOver = false;
  // Only entry 0 of the timers and indices is used for release; the controller's currentSide
  // decides where the mobs appear.
  timers[0] += Time::deltaTime();
  const int count = myConfig ? myConfig->MobCount() : 0;
  if (currentIndex[0] < count) {
    const Config::MobInfo& info = myConfig->sides[0].mobInfos[static_cast<std::size_t>(currentIndex[0])];
    if (timers[0] >= info.spawnDelay) {
      // SpawnBot reads currentIndex, so the index advances after the call. It advances even if the
      // mob was skipped, so one bad entry cannot hold up the wave. Resetting the timer makes each
      // delay count from the previous release.
      SpawnBot(0);
      timers[0] = 0;
      currentIndex[0] += 1;
    }
    mobsNotOver = true;
    mobsOver = false;
  } else {
    // The tick repeats every 2 s until a new wave is loaded, whether or not mobs are still alive.
    mobsOver = true;
    nextWaveTimer += Time::deltaTime();
    if (nextWaveTimer >= kNextWaveTick) {
      gc->NextWave();
      nextWaveTimer = 0;
    }
  }
}

// Each index is checked before the next level of the grid is opened, so a bad side, column or
// height gives null.
WayPoint* MobSpawner::AirPoint(int side, int width, int height) const {
  if (side < 0 || side >= static_cast<int>(whereToAir.size())) return nullptr;
  const auto& columns = whereToAir[static_cast<std::size_t>(side)].whereToWidth;
  if (width < 0 || width >= static_cast<int>(columns.size())) return nullptr;
  const auto& points = columns[static_cast<std::size_t>(width)].whereToSpawn;
  if (height < 0 || height >= static_cast<int>(points.size())) return nullptr;
  return points[static_cast<std::size_t>(height)];
}

void MobSpawner::SpawnBot(int side) {
  GameController* gc = gameController ? gameController.Get() : GameController::Instance.Get();
  if (!gc || !myConfig || side < 0 || side >= static_cast<int>(myConfig->sides.size())) return;
  const auto& infos = myConfig->sides[static_cast<std::size_t>(side)].mobInfos;
  const int index = currentIndex[static_cast<std::size_t>(side)];
  if (index < 0 || index >= static_cast<int>(infos.size())) return;

  if (myFirstMob) {
    // The flag and the stored preference are cleared before the hint starts, so later mobs do not
    // start it again.
    myFirstMob = false;
    Prefs::SetInt("FirstMob", 0);
    StartRoutine(CallFirstTutorial());
  }
  const Config::MobInfo& info = infos[static_cast<std::size_t>(index)];

  GameObject* original = nullptr;
  switch (info.mobType) {
    case MobType::Enemy: original = Pick(botTemplates); break;
    case MobType::Strong: original = Pick(botStrongTemplates); break;
    case MobType::Boss:
      if (info.templateIndex >= 0 && info.templateIndex < static_cast<int>(bossTemplates.size()))
        original = bossTemplates[static_cast<std::size_t>(info.templateIndex)];
      break;
  }
  // The side parameter picks the list inside the wave, while this one picks the spawn points and
  // is written to the mob.
  const int cs = gc->currentSide;
  WayPoint* ground = cs >= 0 && cs < static_cast<int>(whereToSpawn.size())
                         ? whereToSpawn[static_cast<std::size_t>(cs)].Get()
                         : nullptr;
  WayPoint* air = info.spawnType == SpawnType::Air ? AirPoint(cs, info.width, info.height) : nullptr;
  WayPoint* start = info.spawnType == SpawnType::Air ? air : ground;
  // The data check refuses such data before a level starts; this keeps a level running if it slips by.
  if (!original || !start) {
    Log::Error("MobSpawner: no template or spawn point for mob " + std::to_string(index) +
               " of the wave; it is skipped");
    return;
  }

  GameObject* bot = Instantiate(original, gc->botContainer.Get());
  currentBot = bot;
  Enemy* enemy = bot ? bot->GetComponent<Enemy>() : nullptr;
  if (!enemy) {
    Log::Error("MobSpawner: the mob template \"" + original->name + "\" has no Enemy; it is skipped");
    if (bot) Destroy(bot);
    return;
  }
  bot->transform()->SetPosition(start->transform()->position());

  // A mob with the Boss road gets no waypoint here and keeps what its template has.
  if (info.roadDirection != RoadDirection::Boss) {
    WayPoint* next = nullptr;
    if (info.spawnType == SpawnType::Air) {
      next = start->nextWaypoints.empty() ? nullptr : start->nextWaypoints[0].Get();
      enemy->ChangeAnimState(Enemy::AnimState::Fly);
    } else {
      // A random road is 0, 1 or 2; a fixed one is its own index. A road the node lacks leaves the
      // waypoint null.
      int d = info.roadDirection == RoadDirection::Random ? Random::Range(0, 3) : static_cast<int>(info.roadDirection);
      if (d < static_cast<int>(start->nextWaypoints.size())) next = start->nextWaypoints[static_cast<std::size_t>(d)];
    }
    enemy->nextWaypoint = next;
    if (next) next->AddBot(bot);
  }
  enemy->mySide = cs;
  enemy->speed = info.speed;
  enemy->speedAir = info.speedAir;
  switch (info.mobType) {
    // Ordinary mobs have 1 HP whatever the wave says.
    case MobType::Enemy: enemy->HP = 1; break;
    case MobType::Strong:
      enemy->HP = info.HP;
      enemy->SetArmor();
      break;
    case MobType::Boss:
      // Template 3 takes its HP from the level from level 11 on; before that, and for other
      // bosses, the wave's own value counts.
      enemy->HP = info.templateIndex == 3 && gc->currentLevel >= 11 ? GetHPForJapan() : info.HP;
      CallBossTutorial();
      break;
  }
  // Counted only once the mob really exists. A skipped mob can send no KillMob, so counting it
  // would keep the side from ending.
  mobsLeft += 1;
}

// Upper bounds are excluded: 55 to 60 above level 50, 35 to 50 above level 30, and a flat 30 from
// level 11.
int MobSpawner::GetHPForJapan() const {
  const GameController* gc = gameController ? gameController.Get() : GameController::Instance.Get();
  const int level = gc ? gc->currentLevel : 1;
  if (level > 50) return Random::Range(55, 61);
  if (level > 30) return Random::Range(35, 51);
  if (level > 10) return 30;
  return 20;
}

// AfterMobKilled runs first and isGameOn is read after it, so a battle ended by that call does not
// also change sides.
void MobSpawner::KillMob() {
  GameController* gc = gameController ? gameController.Get() : GameController::Instance.Get();
  mobsLeft -= 1;
  if (!gc) return;
  gc->AfterMobKilled();
  if (!gc->isGameOn) return;
  const int cs = gc->currentSide;
  if (cs < 0 || cs >= static_cast<int>(gc->sideConfigs.size())) return;
  const auto& side = gc->sideConfigs[static_cast<std::size_t>(cs)];
  // With three waves, currentWave 2 is the last, since 2 + 1 >= 3.
  const bool lastWave = side.currentWave + 1 >= static_cast<int>(side.waves.size());
  // mobsOver is needed as well as mobsLeft, because a fast player can clear the field while part
  // of the wave is still waiting.
  if (mobsLeft <= 0 && cs <= 2 && lastWave && mobsOver) StartRoutine(NextSide());
  if (mobsOver && cs >= 3 && lastWave && mobsLeft <= 0) gc->GameOver(true);
}

Routine MobSpawner::NextSide() {
  co_await WaitForSeconds(0.5);
  // The controller is looked up after the wait, so one that vanished in the meantime is not used.
  if (GameController* gc = GameController::Instance) gc->NextSide();
}

Routine MobSpawner::CallFirstTutorial() {
  co_await WaitForSeconds(2.75);
  Log::Info("Tut1");
  if (GameController* gc = GameController::Instance) ui::SetActive(gc->tut1, true);
  // The battle freezes until the hint's button resumes it; the UI keeps working.
  Time::SetTimeScale(0);
}

void MobSpawner::CallBossTutorial() {
  const GameController* gc = gameController ? gameController.Get() : GameController::Instance.Get();
  // Stored in a field because CallTutorial reads the level after its wait.
  curLevel = gc ? gc->currentLevel : 0;
  if (curLevel <= 4) StartRoutine(CallTutorial());
}

Routine MobSpawner::CallTutorial() {
  co_await WaitForSeconds(0.3);
  if (curLevel == 4) Log::Info("Tut2");
}

}  // namespace fw::game
