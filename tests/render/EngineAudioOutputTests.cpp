// The engine's mixer on an SDL audio device (SDL's dummy driver: no sound card needed): the device
// moves the voices while it runs, the app's pause holds them, and stopping hands the mixer back to
// the engine's own clock before the engine goes.
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/EngineAudioOutput.h"
#include "tests/support/TestSupport.h"

namespace fw::render {
namespace {

class EngineAudioOutputTest : public test::EngineTest {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EngineTest::SetUp();
    audio_ = AudioSystem::Of();
    clip_ = AudioClip::Create("tone", 44100, 1);  // one second, looped: checks stay below it
    VoiceParams looped;
    looped.loop = true;
    voice_ = audio_->mixer().Play(clip_, looped);
  }
  void TearDown() override {
    output_.Stop();
    EngineTest::TearDown();
    unsetenv("SDL_AUDIODRIVER");
  }
  double Position() const { return audio_->mixer().GetTime(voice_); }
  // Waits (bounded) until the voice has moved past `t`; a liveness wait, not a speed check.
  bool MovesPast(double t) const {
    for (int i = 0; i < 400 && Position() <= t; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return Position() > t;
  }

  AudioSystem* audio_ = nullptr;
  std::shared_ptr<AudioClip> clip_;
  VoiceHandle voice_;
  EngineAudioOutput output_;
};

TEST_F(EngineAudioOutputTest, TheDeviceDrivesTheMixerWhileItRuns) {
  ASSERT_TRUE(output_.Start(*audio_, {48000, 256}));
  EXPECT_TRUE(output_.Playing());
  EXPECT_TRUE(audio_->deviceDriven());
  EXPECT_EQ(audio_->mixer().DeviceRate(), output_.device().SampleRate());
  // No engine frame runs, yet the voice moves: the audio thread renders it.
  EXPECT_TRUE(MovesPast(0.02));
}

TEST_F(EngineAudioOutputTest, PauseHoldsTheVoicesAndResumeGoesOn) {
  ASSERT_TRUE(output_.Start(*audio_, {48000, 256}));
  ASSERT_TRUE(MovesPast(0.0));
  engine().Pause(true);  // the app went to the background: the audio system pauses the mixer
  output_.Pause(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a callback in flight finishes
  const double held = Position();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_DOUBLE_EQ(Position(), held);
  engine().Pause(false);
  output_.Pause(false);
  EXPECT_TRUE(MovesPast(held));
}

TEST_F(EngineAudioOutputTest, StopHandsTheMixerBackToTheEngineClock) {
  ASSERT_TRUE(output_.Start(*audio_, {48000, 256}));
  ASSERT_TRUE(MovesPast(0.0));
  output_.Stop();
  EXPECT_FALSE(output_.Playing());
  EXPECT_FALSE(audio_->deviceDriven());
  const double stopped = Position();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_DOUBLE_EQ(Position(), stopped) << "the closed device no longer renders";
  Frames(30);  // half a second of engine time
  EXPECT_NEAR(Position(), stopped + 0.5, 0.02);
}

TEST_F(EngineAudioOutputTest, WithoutADeviceTheEngineKeepsTheVoicesMoving) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogCapture cap;
  EXPECT_FALSE(output_.Start(*audio_));
  EXPECT_FALSE(output_.Playing());
  EXPECT_FALSE(audio_->deviceDriven());
  Frames(30);
  EXPECT_NEAR(Position(), 0.5, 0.02) << "silent, but the game's sounds still run their course";
  EXPECT_TRUE(cap.Contains("playing silent"));
}

}  // namespace
}  // namespace fw::render
