// Whole levels played by the autoplay bot on a fresh headless engine, one level per benchmark
// iteration, for the benchmarks that measure how fast the game simulates a level:
//
//   x_real_time        game seconds simulated per wall-clock second (set-up and teardown excluded)
//   game_s_per_level   game seconds a level lasted on average
//   won                share of the levels the bot won
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Engine.h"

namespace fw::game {
class GameController;
}

namespace fw::bench {

// A headless engine with the platform services, seeded.
std::unique_ptr<Engine> HeadlessEngine(std::uint64_t seed);

// A headless engine with the battle scene loaded and one frame run, on a save past the tutorial at
// level `level` (0: the save's own). Null, with the benchmark skipped, when the scene does not load.
std::unique_ptr<Engine> BattleEngine(benchmark::State& state, std::uint64_t seed, int level = 0);

// Plays level `level` from a save past the tutorial; `prepare` (optional) may adjust the battle
// after its first frame, before the bot plays (the iteration's seed is given).
void PlayLevels(benchmark::State& state, int level,
                const std::function<void(game::GameController&, std::uint64_t seed)>& prepare = {});

}  // namespace fw::bench
