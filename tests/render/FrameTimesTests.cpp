// Rolling frame-time averages and the F3 overlay text.
#include <string>

#include <gtest/gtest.h>

#include "engine/render/FrameTimes.h"

namespace fw::render {
namespace {

// Feeds frame samples, in milliseconds, into a rolling window and checks the averages and the
// overlay text made from them. Only the latest kWindow samples count, so older ones must leave no
// trace in the average. The draw and triangle counts are not averaged; they come from the
// FrameStats passed to Text.
TEST(FrameTimes, AveragesTheLastWindowOfFrames) {
  FrameTimes t;
  // With no samples the average is zero rather than a division by zero.
  EXPECT_EQ(t.Average().frame, 0.0);
  for (int i = 0; i < 10; ++i) t.Add({100.0, 50.0, 1.0, 2.0, 3.0});  // pushed out below
  for (std::size_t i = 0; i < FrameTimes::kWindow; ++i) t.Add({16.0, 1.0, 0.5, 4.0, 8.0});
  const FrameSample a = t.Average();
  EXPECT_EQ(t.Count(), FrameTimes::kWindow);
  EXPECT_DOUBLE_EQ(a.frame, 16.0);
  EXPECT_DOUBLE_EQ(a.simulation, 1.0);
  // Rendering adds the last three fields: 0.5 + 4 + 8 = 12.5.
  EXPECT_DOUBLE_EQ(a.Rendering(), 12.5);
  t.Reset();
  EXPECT_EQ(t.Count(), 0u);
}

TEST(FrameTimes, OverlayShowsRateSplitAndCounts) {
  FrameTimes t;
  t.Add({20.0, 1.0, 0.5, 3.5, 15.0});
  t.Add({20.0, 1.0, 0.5, 3.5, 15.0});
  FrameStats stats;
  stats.drawCalls = 42;
  stats.shadowDrawCalls = 7;
  stats.uiDrawCalls = 5;
  stats.triangles = 1234;
  const std::string text(t.Text(stats));
  // 1000 / 20 ms is 50 fps, 1 ms of 20 is 5 %, and 0.5 + 3.5 + 15 gives 19 ms of rendering.
  EXPECT_NE(text.find("50.0 fps"), std::string::npos) << text;
  EXPECT_NE(text.find("simulation 1.00 ms (5.0 %)"), std::string::npos) << text;
  EXPECT_NE(text.find("render 19.00 ms"), std::string::npos) << text;
  EXPECT_NE(text.find("draw calls 42 (shadow 7, ui 5)"), std::string::npos) << text;
  EXPECT_NE(text.find("triangles 1234"), std::string::npos) << text;
}

}  // namespace
}  // namespace fw::render
