// The hazards' hot paths: a level of boss waves played by the autoplay bot headless, and a whole
// bonus level with its volleys of coins in the air.
//
//   Battle/BossLevel    x_real_time = game seconds simulated per wall-clock second (goal >= 1000)
//   Battle/BonusLevel   time per iteration = one frame of a bonus level (goal: within 2x of the
//                       frame of Battle/SideMobs/50); coins_in_air = the coins flying on average
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "game/battle/AutoplayBot.h"
#include "game/battle/GameController.h"
#include "game/hazards/Takeable.h"

namespace {

using namespace fw;
using namespace fw::game;

std::unique_ptr<Engine> HazardEngine(std::uint64_t seed) {
  EngineConfig config;
  config.headless = true;
  config.seed = seed;
  auto engine = std::make_unique<Engine>(config);
  Platform::Install(*engine, {});
  Prefs::SetInt("IsTutorial", 0);
  Prefs::SetInt("FirstMob", 0);
  return engine;
}

// A generated level (level 16) whose every side is one of the boss waves, the four in turn over the
// iterations: tumour boss, teleporter, splitter, samurai, each with its escort.
void BM_BossLevel(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  double gameSeconds = 0, wallSeconds = 0;
  std::uint64_t seed = 1;
  int won = 0, attempts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = HazardEngine(seed);
    Prefs::SetInt("CurrentLevel", 16);
    if (!engine->scenes().LoadSceneNow("Battle").ok) {
      state.SkipWithError("the battle scene does not load");
      return;
    }
    engine->Step();
    GameController* gc = GameController::Instance;
    gc->isTest = true;
    gc->configForTest = gc->bossConfigs[static_cast<std::size_t>(seed) % gc->bossConfigs.size()];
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
BENCHMARK(BM_BossLevel)->Name("Battle/BossLevel")->Unit(benchmark::kMillisecond);

// Bonus levels one after another, nobody touching: every coin of every volley flies its three
// seconds. One iteration is one frame.
void BM_BonusLevel(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  auto engine = HazardEngine(5);
  if (!engine->scenes().LoadSceneNow("Battle").ok) {
    state.SkipWithError("the battle scene does not load");
    return;
  }
  engine->Step();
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
