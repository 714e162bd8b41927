/*
 * Builds a battle in layers and times a bot playing it. HeadlessEngine makes the seeded engine,
 * BattleEngine writes the save and loads the scene on it, and PlayLevels takes a new one for each
 * iteration. Prefs, the clock and the controller are reached through statics, so each engine is
 * destroyed before the next is made.
 */
#include "bench/LevelPlay.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "game/battle/AutoplayBot.h"
#include "game/battle/GameController.h"

namespace fw::bench {

std::unique_ptr<Engine> HeadlessEngine(std::uint64_t seed) {
  EngineConfig config;
  config.headless = true;
  config.seed = seed;
  auto engine = std::make_unique<Engine>(config);
  Platform::Install(*engine, {});
  return engine;
}

std::unique_ptr<Engine> BattleEngine(benchmark::State& state, std::uint64_t seed, int level) {
  auto engine = HeadlessEngine(seed);
  if (level > 0) Prefs::SetInt("CurrentLevel", level);
  Prefs::SetInt("IsTutorial", 0);
  Prefs::SetInt("FirstMob", 0);
  if (!engine->scenes().LoadSceneNow("Battle").ok) {
    state.SkipWithError("the battle scene does not load");
    return nullptr;
  }
  engine->Step();
  return engine;
}

void PlayLevels(benchmark::State& state, int level,
                const std::function<void(game::GameController&, std::uint64_t seed)>& prepare) {
  Log::SetConsoleLevel(LogLevel::Error);
  double gameSeconds = 0, wallSeconds = 0;
  std::uint64_t seed = 1;
  int won = 0, attempts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = BattleEngine(state, seed, level);
    if (!engine) return;
    if (prepare && game::GameController::Instance) prepare(*game::GameController::Instance, seed);
    // The increment comes last, so engine, `prepare` and bot share one seed: 1 in the first
    // iteration, 2 in the second.
    game::AutoplayBot bot(game::BotSkill{0.25f, 5.0f, 0.95f}, seed++);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const double t0 = Time::timeAsDouble();
    // Ends at the bot's first report or after 900 game seconds; a level cut off there still counts
    // as an attempt, but not as won.
    while (bot.reports().empty() && Time::timeAsDouble() - t0 < 900) {
      bot.Tick();
      engine->Step();
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gameSeconds += Time::timeAsDouble() - t0;
    ++attempts;
    if (!bot.reports().empty() && bot.reports()[0].won) ++won;
    state.PauseTiming();
    // Left to the closing brace, the teardown would run after timing resumed.
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["x_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["game_s_per_level"] = attempts ? gameSeconds / attempts : 0;
  state.counters["won"] = attempts ? static_cast<double>(won) / attempts : 0;
}

}  // namespace fw::bench
