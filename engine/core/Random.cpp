/*
 * Keeps one process-wide random state, built on first use: a generator, the seed last given and a
 * queue of scripted values. Ranged draws through Random take the front of the queue while it has
 * values and leave the generator untouched; otherwise they go on to the generator. A RandomStream
 * made elsewhere holds its own four words.
 */
#include "engine/core/Random.h"

#include <algorithm>

namespace fw {
namespace {

// Steps x by a fixed odd amount and mixes the result. The mixing is one-to-one, so the four words
// Reseed takes differ and cannot all be zero, a state Next() would never leave.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

__extension__ typedef unsigned __int128 U128;  // GCC/Clang extension, for the 64x64 multiply

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct EngineRandom {
  RandomStream stream{0};
  std::uint64_t seed = 0;
  std::deque<double> script;
};

EngineRandom& State() {
  static EngineRandom state;
  return state;
}

}  // namespace

void RandomStream::Reseed(std::uint64_t seed) {
  std::uint64_t x = seed;
  for (auto& word : s_) word = SplitMix(x);
}

std::uint64_t RandomStream::Next() {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int RandomStream::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first because the span can exceed int: INT_MIN to INT_MAX gives 4294967295. With a
  // span of 6, a draw of 2^63 gives offset 3.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Multiply-shift maps 64 random bits onto the span without a modulo.
  const auto offset = static_cast<std::uint64_t>((static_cast<U128>(Next()) * span) >> 64);
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(offset));
}

float RandomStream::Range(float min, float max) {
  // 24 bits over 2^24 - 1 steps so both ends are reachable.
  const float u = static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
  return min + (max - min) * u;
}

double RandomStream::Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

void Random::Seed(std::uint64_t seed) {
  State().seed = seed;
  State().stream.Reseed(seed);
  State().script.clear();
}

std::uint64_t Random::SeedUsed() { return State().seed; }

int Random::Range(int min, int max) {
  EngineRandom& s = State();
  if (!s.script.empty()) {
    double v = s.script.front();
    // Taken even when the range is empty, whereas the generator is not advanced for one.
    s.script.pop_front();
    if (max <= min) return min;
    // The cast drops the fraction: in 0..100, 7.9 gives 7 and 250 gives 99.
    return std::clamp(static_cast<int>(v), min, max - 1);
  }
  return s.stream.Range(min, max);
}

float Random::Range(float min, float max) {
  EngineRandom& s = State();
  if (!s.script.empty()) {
    double v = s.script.front();
    s.script.pop_front();
    return std::clamp(static_cast<float>(v), std::min(min, max), std::max(min, max));
  }
  return s.stream.Range(min, max);
}

float Random::Value() { return Range(0.0f, 1.0f); }

void Random::Script(std::initializer_list<double> values) {
  State().script.insert(State().script.end(), values.begin(), values.end());
}

void Random::ClearScript() { State().script.clear(); }

// Skips the scripted queue, yet advances the shared generator.
std::uint64_t Random::NextBits() { return State().stream.Next(); }

}  // namespace fw
