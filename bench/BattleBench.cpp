// The battle's hot paths: a whole generated level played by the autoplay bot headless, and one
// side crowded with mobs walking and climbing while a finger is held on the screen (a touch ray
// cast every frame).
//
//   Battle/GeneratedLevel   x_real_time = game seconds simulated per wall-clock second (goal >= 1000)
//   Battle/SideMobs/50      per_mob_ns = frame time / live mobs (goal: the 5000 figure within 2x)
//   Battle/SideMobs/5000    frame time within 16.7 ms
//   Battle/SideMobs/20000   how the cost grows past that
//   allocsPerFrame          heap allocations per steady frame (goal: 0)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "bench/LevelPlay.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "game/battle/AutoplayBot.h"
#include "game/battle/GameController.h"
#include "tests/support/BattleCrowd.h"
#include "tests/support/CountingNew.h"

namespace {

using namespace fw;
using namespace fw::game;
using fw::test::StartCrowdLevel;

// A generated level (level 15: two or three waves a side, a boss wave last), played to its end.
void BM_GeneratedLevel(benchmark::State& state) { fw::bench::PlayLevels(state, 15); }
BENCHMARK(BM_GeneratedLevel)->Name("Battle/GeneratedLevel")->Unit(benchmark::kMillisecond);

// One side with `mobs` mobs on endless loops of waypoints (ground, wall foot, climb, back down),
// so the crowd stays the same size; a finger is held on the crowd, so the touch step casts a ray
// every frame.
void BM_SideMobs(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  const int count = static_cast<int>(state.range(0));
  auto engine = fw::bench::BattleEngine(state, 3);
  if (!engine) return;
  // FW_BENCH_NO_COLLIDERS=1: the crowd without colliders, to tell the battle's own cost from the
  // physics' (every moved collider is kept in sync for rays and triggers).
  if (!StartCrowdLevel({count, std::getenv("FW_BENCH_NO_COLLIDERS") == nullptr, true})) {
    state.SkipWithError("the battle scene has no side to crowd");
    return;
  }
  GameController* gc = GameController::Instance;
  Camera* cam = gc->myCamera;
  // The finger rests on the crowd at the wall's foot: every frame's ray goes into it.
  const Vec2 onCrowd(cam->WorldToScreenPoint(Vec3(0, 1, -4.3f)));
  InputSystem::Get().PushTouchDown(0, onCrowd);
  engine->Step();
  // A second of frames: the first touch's effects have started and the ad SDK's start-up loads
  // are over.
  for (int i = 0; i < 60; ++i) engine->Step();

  std::int64_t frames = 0, rays = 0;
  long long allocations = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const long long before = fw::test::HeapAllocations();
    engine->Step();
    allocations += fw::test::HeapAllocations() - before;
    ++frames;
    // The touch step casts its ray in every frame the finger is held while a level runs.
    rays += Input::GetMouseButton(0) && gc->isGameOn;
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  const double live = static_cast<double>(gc->botContainer->childCount());
  state.counters["mobs"] = live;
  state.counters["per_mob_ns"] = frames && live ? ns / static_cast<double>(frames) / live : 0;
  state.counters["rays"] = frames ? static_cast<double>(rays) / static_cast<double>(frames) : 0;
  state.counters["allocsPerFrame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_SideMobs)->Name("Battle/SideMobs")->Arg(50)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
