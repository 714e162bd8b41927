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
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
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
BENCHMARK(BM_GeneratedLevel)->Name("Battle/GeneratedLevel")->Unit(benchmark::kMillisecond);

// One side with `mobs` mobs on endless loops of waypoints (ground, wall foot, climb, back down),
// so the crowd stays the same size; a finger is held on the crowd, so the touch step casts a ray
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

  // The loops, in side 0's frame: lanes spread over the side's ground, each from its start to the
  // wall foot, up the wall and back down to its start, so the crowd covers the side as a real
  // crowd would (mobs piled on a few lines would mostly measure their colliders' overlaps).
  constexpr int kLanes = 24;
  Transform* frame = spawner->whereToSpawn[0]->transform()->parent();
  std::vector<WayPoint*> loops;
  for (int lane = 0; lane < kLanes; ++lane) {
    auto node = [&](const char* name, Vec3 at, Enemy::AnimState s) {
      GameObject* go = CreateGameObject(name, frame->gameObject());
      go->transform()->localPosition = at;
      auto* wp = go->AddComponent<WayPoint>();
      wp->animState = s;
      return wp;
    };
    const float u = static_cast<float>(lane) / static_cast<float>(kLanes - 1);  // 0..1 across the side
    WayPoint* ground = node("LoopGround", Vec3(-14.0f + 28.0f * u, 0, -24.0f + 4.0f * static_cast<float>(lane % 3)), Enemy::AnimState::Move);
    WayPoint* foot = node("LoopFoot", Vec3(-3.4f + 6.8f * u, 0, -4.3f), Enemy::AnimState::Climb);
    WayPoint* top = node("LoopTop", Vec3(-3.4f + 6.8f * u, 12, -4.3f), Enemy::AnimState::Move);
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
    // Spread along the way to the node (the node before it is three entries back in its lane), so
    // the crowd walks, climbs and turns at once.
    const float t = static_cast<float>((i * 7919) % 1000) / 1000.0f;
    const std::size_t at = static_cast<std::size_t>(i) % loops.size();
    const WayPoint* before = loops[at % 3 == 0 ? at + 2 : at - 1];
    const Vec3 from = before->transform()->position(), to = next->transform()->position();
    mob->transform()->SetPosition(from + (to - from) * t);
    // FW_BENCH_NO_COLLIDERS=1: the crowd without colliders, to tell the battle's own cost from the
    // physics broadphase's (every moved collider searches the crowd for overlaps).
    if (std::getenv("FW_BENCH_NO_COLLIDERS"))
      for (Collider* c : mob->GetComponentsInChildren<Collider>()) Destroy(c);
    auto* e = mob->GetComponent<Enemy>();
    e->speed = 4;
    e->isImmortal = true;  // held touches must not thin the crowd
    e->nextWaypoint = next;
    next->AddBot(mob);
  }
  engine->Step();
  Camera* cam = gc->myCamera;
  // The finger rests on the crowd at the wall's foot: every frame's ray goes into it.
  const Vec2 onCrowd(cam->WorldToScreenPoint(Vec3(0, 1, -4.3f)));
  InputSystem::Get().PushTouchDown(0, onCrowd);
  engine->Step();
  for (int i = 0; i < 30; ++i) engine->Step();

  std::int64_t frames = 0, rays = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine->Step();
    ++frames;
    // The touch step casts its ray in every frame the finger is held while a level runs.
    rays += Input::GetMouseButton(0) && gc->isGameOn;
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  const double live = static_cast<double>(gc->botContainer->childCount());
  state.counters["mobs"] = live;
  state.counters["per_mob_ns"] = frames && live ? ns / static_cast<double>(frames) / live : 0;
  state.counters["rays"] = frames ? static_cast<double>(rays) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_SideMobs)->Name("Battle/SideMobs")->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
