// The engine's seeded random source. Conventions the game relies on: an integer range includes its
// lower bound and excludes its upper bound; a float range includes both; a percent chance is a
// uniform integer 0..99 compared with a threshold. Tests seed it, or script the next draws.
#pragma once

#include <cstdint>
#include <deque>

namespace fw {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  static std::uint64_t SeedUsed();

  // [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // [min, max], both bounds reachable.
  static float Range(float min, float max);
  // [0, 1], both bounds reachable.
  static float Value();
  // A uniform integer 0..99, as percent chances use it.
  static int Percent() { return Range(0, 100); }

  // The next draws return these values instead (integers are clamped into the asked range, floats
  // too), in order; for tests that need an exact outcome.
  static void Script(std::initializer_list<double> values);
  static void ClearScript();

  // Raw 64 bits, for systems that need their own stream (for example a shuffled list).
  static std::uint64_t NextBits();
};

// A small independent generator (xoshiro256**) for subsystems that must not disturb the engine's
// stream, such as simulated SDKs.
class RandomStream {
 public:
  explicit RandomStream(std::uint64_t seed = 0) { Reseed(seed); }
  void Reseed(std::uint64_t seed);
  std::uint64_t Next();
  int Range(int min, int max);
  float Range(float min, float max);
  double Unit();  // [0, 1)

 private:
  std::uint64_t s_[4]{};
};

}  // namespace fw
