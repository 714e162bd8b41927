// Vibration patterns in the phone convention (off, on, off, on... in ms; repeat index or -1),
// stepped by frame time; and the rumble device where none is connected.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Rumble.h"

namespace fw::render {
namespace {

using Ms = std::vector<std::int64_t>;

// Steps a pattern frame by frame and returns (frame index, segment length) of every segment start.
std::vector<std::pair<int, std::int64_t>> Play(const Ms& pattern, int repeat, double frameMs, int frames) {
  VibrationPattern p;
  p.Start(pattern, repeat);
  std::vector<std::pair<int, std::int64_t>> starts;
  std::vector<std::int64_t> started;
  for (int i = 0; i < frames; ++i) {
    started.clear();
    p.Advance(i == 0 ? 0.0 : frameMs, started);
    for (std::int64_t s : started) starts.emplace_back(i, s);
  }
  return starts;
}

TEST(VibrationPattern, OnSegmentsStartAtTheirTime) {
  // Off 0, on 100, off 200, on 50: segments at 0 ms and 300 ms.
  const auto starts = Play({0, 100, 200, 50}, -1, 10.0, 60);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0], (std::pair<int, std::int64_t>{0, 100}));
  EXPECT_EQ(starts[1], (std::pair<int, std::int64_t>{30, 50}));
}

TEST(VibrationPattern, RepeatsFromTheGivenIndexAndEndsWithoutOne) {
  // Off 50, on 100 (repeat from index 1: on 100, off 50, on 100, ...).
  const auto starts = Play({50, 100, 50}, 1, 10.0, 46);
  // Starts at 50 ms, then every 150 ms: 50, 200, 350.
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0].first, 5);
  EXPECT_EQ(starts[1].first, 20);
  EXPECT_EQ(starts[2].first, 35);

  VibrationPattern once;
  once.Start({0, 30}, -1);
  std::vector<std::int64_t> out;
  once.Advance(0.0, out);
  once.Advance(40.0, out);
  EXPECT_FALSE(once.Running());
  EXPECT_EQ(out, Ms{30});
}

TEST(VibrationPattern, LongFramesCatchUpAndBadPatternsDoNotSpin) {
  // One 1-second frame plays every segment that fell into it.
  VibrationPattern p;
  p.Start({0, 10, 10, 10, 10, 10}, -1);
  std::vector<std::int64_t> out;
  p.Advance(1000.0, out);
  EXPECT_EQ(out.size(), 3u);
  // Negative durations count as 0; a repeat into nothing but silence plays once.
  VibrationPattern silent;
  silent.Start({-5, 20, 100}, 2);
  out.clear();
  silent.Advance(500.0, out);
  EXPECT_EQ(out, Ms{20});
  EXPECT_FALSE(silent.Running());
  VibrationPattern empty;
  empty.Start({}, 0);
  EXPECT_FALSE(empty.Running());
}

TEST(Rumble, WithoutADeviceEveryCallIsHarmless) {
  Rumble r;
  r.Open();  // no game pad in the test machine; either way the calls below must be safe
  r.Play(50);
  r.PlayPattern({0, 20, 20, 20}, 0);
  r.Update(0.5);
  r.Stop();
  r.Close();
  EXPECT_FALSE(r.Available());
}

}  // namespace
}  // namespace fw::render
