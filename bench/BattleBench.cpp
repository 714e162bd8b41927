// The battle's hot paths: a whole generated level played by the autoplay bot headless, and one
// side crowded with mobs walking and climbing while a finger is held on the screen (a touch ray
// cast every frame).
//
//   Battle/GeneratedLevel   x_real_time = game seconds simulated per wall-clock second (goal >= 1000)
//   Battle/SideMobs/50      per_mob_ns = frame time / live mobs (goal: the 5000 figure within 2x)
//   Battle/SideMobs/5000    frame time within 16.7 ms
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/AutoplayBot.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/MobSpawner.h"
#include "game/battle/Tower.h"
#include "game/battle/WayPoint.h"

namespace {

using namespace fw;
using namespace fw::game;

std::unique_ptr<Engine> BattleEngine(std::uint64_t seed) {
  EngineConfig config;
  config.headless = true;
  config.seed = seed;
  auto engine = std::make_unique<Engine>(config);
  Platform::Install(*engine, {});
  return engine;
}

// A generated level (level 15: two or three waves a side, a boss wave last), played to its end.
void BM_GeneratedLevel(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  double gameSeconds = 0, wallSeconds = 0;
  std::uint64_t seed = 1;
  int won = 0, attempts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = BattleEngine(seed);
    Prefs::SetInt("CurrentLevel", 15);
    Prefs::SetInt("IsTutorial", 0);
    Prefs::SetInt("FirstMob", 0);
    if (!engine->scenes().LoadSceneNow("Battle").ok) {
      state.SkipWithError("the battle scene does not load");
      return;
    }
    engine->Step();
    AutoplayBot bot(BotSkill{0.25f, 5.0f, 0.95f}, seed++);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const double t0 = Time::timeAsDouble();
    while (bot.reports().empty() && Time::timeAsDouble() - t0 < 900) {
      bot.Tick();
      engine->Step();
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gameSeconds += Time::timeAsDouble() - t0;
    ++attempts;
    if (!bot.reports().empty() && bot.reports()[0].won) ++won;
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["x_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["game_s_per_level"] = attempts ? gameSeconds / attempts : 0;
  state.counters["won"] = attempts ? static_cast<double>(won) / attempts : 0;
}
BENCHMARK(BM_GeneratedLevel)->Name("Battle/GeneratedLevel")->Unit(benchmark::kMillisecond)->Iterations(5);

// One side with `mobs` mobs on an endless loop of waypoints (ground, wall foot, climb, back down),
// so the crowd stays the same size; a finger is held on the ground, so the touch step casts a ray
// every frame.
void BM_SideMobs(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  const int count = static_cast<int>(state.range(0));
  auto engine = BattleEngine(3);
  Prefs::SetInt("IsTutorial", 0);
  Prefs::SetInt("FirstMob", 0);
  if (!engine->scenes().LoadSceneNow("Battle").ok) {
    state.SkipWithError("the battle scene does not load");
    return;
  }
  engine->Step();
  GameController* gc = GameController::Instance;
  MobSpawner* spawner = gc->mobSpawner;
  // Nothing is released by the spawner: the level holds one wave that never starts.
  gc->isTest = true;
  gc->configForTest = gc->configs[0];
  gc->myTower->maxHP = 1 << 30;
  gc->StartNewGame();
  spawner->myConfig = {};

  // The loop, in side 0's frame: three roads' worth of ground starts, the wall foot, the top edge.
  Transform* frame = spawner->whereToSpawn[0]->transform()->parent();
  std::vector<WayPoint*> loops;
  for (int r = 0; r < 3; ++r) {
    auto node = [&](const char* name, Vec3 at, Enemy::AnimState s) {
      GameObject* go = CreateGameObject(name, frame->gameObject());
      go->transform()->localPosition = at;
      auto* wp = go->AddComponent<WayPoint>();
      wp->animState = s;
      return wp;
    };
    const float x = -3.0f + 3.0f * static_cast<float>(r);
    WayPoint* ground = node("LoopGround", Vec3(x * 2, 0, -22), Enemy::AnimState::Move);
    WayPoint* foot = node("LoopFoot", Vec3(x * 0.7f, 0, -4.3f), Enemy::AnimState::Climb);
    WayPoint* top = node("LoopTop", Vec3(x * 0.7f, 12, -4.3f), Enemy::AnimState::Move);
    ground->nextWaypoints.emplace_back(foot);
    foot->nextWaypoints.emplace_back(top);
    top->nextWaypoints.emplace_back(ground);
    loops.push_back(ground);
    loops.push_back(foot);
    loops.push_back(top);
  }
  GameObject* original = spawner->botTemplates[0];
  for (int i = 0; i < count; ++i) {
    WayPoint* next = loops[static_cast<std::size_t>(i % loops.size())];
    GameObject* mob = Instantiate(original, gc->botContainer.Get());
    // Spread along the way to the node, so the crowd walks, climbs and turns at once.
    const float t = static_cast<float>((i * 7919) % 1000) / 1000.0f;
    const Vec3 to = next->transform()->position();
    mob->transform()->SetPosition(to + (Vec3(0, 0, -8) * t) + Vec3(0, 0.1f, 0));
    auto* e = mob->GetComponent<Enemy>();
    e->speed = 4;
    e->isImmortal = true;  // held touches must not thin the crowd
    e->nextWaypoint = next;
    next->AddBot(mob);
  }
  if (std::getenv("FW_BENCH_NO_TRIGGER")) GameObject::Find("GroundTrigger")->SetActive(false);
  engine->Step();
  Camera* cam = gc->myCamera;
  // The ground beside the roads: the ray passes the crowd and starts a new stroke every frame.
  const Vec2 onGround(cam->WorldToScreenPoint(Vec3(-14, 0, -14)));
  InputSystem::Get().PushTouchDown(0, onGround);
  engine->Step();
  for (int i = 0; i < 30; ++i) engine->Step();

  const int strokesBefore = gc->touchesCount;
  const auto start = std::chrono::steady_clock::now();
  std::int64_t frames = 0;
  for (auto _ : state) {
    engine->Step();
    ++frames;
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  const double live = static_cast<double>(gc->botContainer->childCount());
  state.counters["mobs"] = live;
  state.counters["per_mob_ns"] = frames && live ? ns / static_cast<double>(frames) / live : 0;
  // Every frame's ray hits the ground: the stroke counter shows the touch step ran each frame.
  state.counters["rays"] = frames ? static_cast<double>(gc->touchesCount - strokesBefore) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_SideMobs)->Name("Battle/SideMobs")->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
