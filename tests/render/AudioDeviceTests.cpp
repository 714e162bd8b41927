// The SDL audio output, run on SDL's dummy driver (no sound card needed) and on a driver that
// does not exist (the game must carry on silent).
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/AudioDevice.h"

namespace fw::render {
namespace {

// Sets SDL_AUDIODRIVER for one test; SDL reads it when the audio subsystem starts.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
  ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

// Waits (bounded) for the audio thread; this is a liveness wait, not a speed check.
template <typename Pred>
bool WaitFor(Pred pred) {
  for (int i = 0; i < 400 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return pred();
}

TEST(AudioDevice, FeedsTheCallbackWithStereoFrames) {
  AudioDriver driver("dummy");
  AudioDevice device;
  std::atomic<int> frames{0};
  std::atomic<int> calls{0};
  device.SetCallback([&](float* stereo, int n) {
    for (int i = 0; i < n * 2; ++i) stereo[i] = 0.25f;  // writes over the whole buffer
    frames = n;
    ++calls;
  });
  ASSERT_TRUE(device.Open({44100, 512}));
  EXPECT_TRUE(device.IsOpen());
  EXPECT_GT(device.SampleRate(), 0);
  ASSERT_TRUE(WaitFor([&] { return calls.load() >= 2; }));
  EXPECT_EQ(frames.load(), 512);
  EXPECT_GE(device.CallbackCount(), 2u);
  device.Close();
  EXPECT_FALSE(device.IsOpen());
  const int after = calls.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(calls.load(), after) << "no callback after Close";
}

TEST(AudioDevice, RunsSilentWithoutACallbackAndTakesOneLater) {
  AudioDriver driver("dummy");
  AudioDevice device;
  ASSERT_TRUE(device.Open());
  ASSERT_TRUE(WaitFor([&] { return device.CallbackCount() >= 1; }));
  std::atomic<bool> called{false};
  device.SetCallback([&](float*, int) { called = true; });
  EXPECT_TRUE(WaitFor([&] { return called.load(); }));
}

TEST(AudioDevice, OpeningFailureIsLoggedAndLeavesItSilent) {
  AudioDriver driver("no-such-driver");
  LogCapture cap;
  AudioDevice device;
  bool called = false;
  device.SetCallback([&](float*, int) { called = true; });
  EXPECT_FALSE(device.Open());
  EXPECT_FALSE(device.IsOpen());
  EXPECT_TRUE(cap.Contains("playing silent"));
  device.Pause(true);  // harmless on a closed device
  device.Close();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace fw::render
