// The hazards' hot paths: a level of boss waves played by the autoplay bot headless, and a whole
// bonus level with its volleys of coins in the air.
//
//   Battle/BossLevel    x_real_time = game seconds simulated per wall-clock second (goal >= 1000)
//   Battle/BonusLevel   time per iteration = one frame of a bonus level (goal: within 2x of the
//                       frame of Battle/SideMobs/50); coins_in_air = the coins flying on average
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/LevelPlay.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/battle/GameController.h"
#include "game/hazards/Takeable.h"

namespace {

using namespace fw;
using namespace fw::game;

// A generated level (level 16) whose every side is one of the boss waves, the four in turn over the
// iterations: tumour boss, teleporter, splitter, samurai, each with its escort.
void BM_BossLevel(benchmark::State& state) {
  fw::bench::PlayLevels(state, 16, [](GameController& gc, std::uint64_t seed) {
    gc.isTest = true;
    gc.configForTest = gc.bossConfigs[static_cast<std::size_t>(seed) % gc.bossConfigs.size()];
  });
}
BENCHMARK(BM_BossLevel)->Name("Battle/BossLevel")->Unit(benchmark::kMillisecond);

// Bonus levels one after another, nobody touching: every coin of every volley flies its three
// seconds. One iteration is one frame.
void BM_BonusLevel(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  auto engine = fw::bench::BattleEngine(state, 5);
  if (!engine) return;
  GameController* gc = GameController::Instance;
  auto start = [&] {
    gc->canBonus = true;
    gc->StartNewGame();
  };
  start();
  std::int64_t frames = 0, samples = 0, inAir = 0;
  for (auto _ : state) {
    if (!gc->isBonusLvlOn) {
      state.PauseTiming();
      start();
      state.ResumeTiming();
    }
    engine->Step();
    if (++frames % 30 == 0) {
      state.PauseTiming();
      for (GameObject* root : engine->scenes().active().GetRootObjects())
        if (auto* t = root->GetComponent<Takeable>(); t && t->objectType == Takeable::ObjectType::Coin) ++inAir;
      ++samples;
      state.ResumeTiming();
    }
  }
  state.counters["coins_in_air"] = samples ? static_cast<double>(inAir) / static_cast<double>(samples) : 0;
}
BENCHMARK(BM_BonusLevel)->Name("Battle/BonusLevel")->Unit(benchmark::kMillisecond);

}  // namespace
