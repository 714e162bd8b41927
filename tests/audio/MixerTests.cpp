/*
 * Exercises Mixer on its own, without an engine or an audio device. Clips built in memory go in
 * through Play, and the tests read back the samples that Mix writes or the positions that GetTime
 * reports. Time moves in two ways, by rendering frames with Mix or by seconds with Advance, and
 * both must leave a voice in the same place. Voices are addressed by handles that go dead when the
 * voice ends, while the clip stays referenced until Collect. The fixture gives each test a fresh
 * mixer, but loops over cases share one and call StopAll so that leftovers do not add to the next
 * sum.
 */
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace fw {
namespace {

// Used both as the mixer's rate and as the default clip rate, so at pitch 1 a voice moves one
// sample per device frame and n rendered frames put it at n / kRate seconds.
constexpr int kRate = 44100;

AudioClipPtr Constant(float value, int frames, int rate = kRate) {
  return std::make_shared<AudioClip>("dc", 1, rate, std::vector<float>(static_cast<size_t>(frames), value));
}

// Sample i holds i / frames, so a mixed value tells where the voice was.
AudioClipPtr Ramp(int frames, int rate = kRate) {
  std::vector<float> v(static_cast<size_t>(frames));
  // The cast keeps the division in floating point; as integers each value would be 0. Sample 400
  // of a 1000-frame ramp holds 0.4.
  for (int i = 0; i < frames; ++i) v[static_cast<size_t>(i)] = static_cast<float>(i) / frames;
  return std::make_shared<AudioClip>("ramp", 1, rate, std::move(v));
}

// 441 Hz is exactly 100 samples a period, so 4400 frames hold whole periods.
AudioClipPtr Sine(float amplitude, double seconds) {
  std::vector<float> v(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < v.size(); ++i) {
    v[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * 441.0 * static_cast<double>(i) / kRate));
  }
  return std::make_shared<AudioClip>("sine", 1, kRate, std::move(v));
}

class MixerTest : public ::testing::Test {
 protected:
  // Mixes `frames` frames and returns the interleaved buffer.
  std::vector<float> Render(int frames) {
    // Two floats a frame: frame f has its left sample at index 2 * f and its right one at 2 * f +
    // 1.
    std::vector<float> out(2 * static_cast<size_t>(frames), 123.0f);  // Mix must overwrite
    mixer.Mix(out.data(), frames);
    return out;
  }
  static double Rms(const std::vector<float>& buffer) {
    double sum = 0.0;
    for (float s : buffer) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(buffer.size()));
  }

  Mixer mixer{kRate};
};

TEST_F(MixerTest, OneShotsOverlapAndSum) {
  // Frames 0 to 49 hold both clips, 0.25 + 0.25 = 0.5. Frames 50 to 99 hold only the longer one,
  // and from frame 100 on the output is silent.
  mixer.Play(Constant(0.25f, 100));
  mixer.Play(Constant(0.25f, 50));
  std::vector<float> out = Render(120);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);
  EXPECT_FLOAT_EQ(out[2 * 49], 0.5f);
  EXPECT_FLOAT_EQ(out[2 * 50], 0.25f);  // the short one has ended
  EXPECT_FLOAT_EQ(out[2 * 99 + 1], 0.25f);
  EXPECT_FLOAT_EQ(out[2 * 100], 0.0f);
  // Ended voices stop counting as soon as Mix has passed their end, without a call to Collect.
  EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST_F(MixerTest, ARestartedVoiceStartsFromZero) {
  auto clip = Ramp(1000);
  VoiceHandle first = mixer.Play(clip);
  Render(400);
  EXPECT_NEAR(mixer.GetTime(first), 400.0 / kRate, 1e-12);
  mixer.Stop(first);
  VoiceHandle second = mixer.Play(clip);
  EXPECT_DOUBLE_EQ(mixer.GetTime(second), 0.0);
  std::vector<float> out = Render(2);
  // Sample 0 of the ramp. The next frame, at index 2, holds 1 / 1000; a voice that carried on from
  // the first would give 0.4 here.
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[2], 0.001f);
}

// One combination of settings and the factor it should put on the output: the product of both
// volumes after clamping, or 0 if either side is muted.
struct LevelCase {
  float voiceVolume;
  bool voiceMute;
  float masterVolume;
  bool masterMute;
  double gain;
};

TEST_F(MixerTest, VolumesAndMutesReachTheOutput) {
  const LevelCase cases[] = {
      {1.0f, false, 1.0f, false, 1.0},  {0.5f, false, 1.0f, false, 0.5},  {1.0f, false, 0.25f, false, 0.25},
      {0.5f, false, 0.5f, false, 0.25}, {1.0f, true, 1.0f, false, 0.0},   {1.0f, false, 1.0f, true, 0.0},
      {1.0f, false, 0.0f, false, 0.0},  {2.0f, false, 3.0f, false, 1.0},  // both clamp to 1
  };
  const double full = 0.5 / std::sqrt(2.0);  // RMS of a sine of amplitude 0.5
  for (const LevelCase& c : cases) {
    // The 0.2 s sine is about 8820 frames and only 4400 are rendered, so the previous case's voice
    // is still sounding and would add to this one.
    mixer.StopAll();
    mixer.SetMasterVolume(c.masterVolume);
    mixer.SetMasterMute(c.masterMute);
    VoiceParams params;
    params.volume = c.voiceVolume;
    params.mute = c.voiceMute;
    VoiceHandle voice = mixer.Play(Sine(0.5f, 0.2), params);
    EXPECT_NEAR(Rms(Render(4400)), full * c.gain, 1e-4)
        << "voice " << c.voiceVolume << (c.voiceMute ? " muted" : "") << ", master " << c.masterVolume
        << (c.masterMute ? " muted" : "");
    // Silence does not stop time: the voice has moved on by the rendered frames.
    EXPECT_NEAR(mixer.GetTime(voice), 4400.0 / kRate, 1e-12);
  }
}

TEST_F(MixerTest, VolumeChangesApplyToAPlayingVoice) {
  VoiceHandle voice = mixer.Play(Sine(0.5f, 1.0));
  // Each render covers 44 whole periods, so the RMS does not depend on where in the sine it begins
  // and the three results can be compared directly.
  const double before = Rms(Render(4400));
  mixer.SetVolume(voice, 0.5f);
  EXPECT_NEAR(Rms(Render(4400)), before * 0.5, 1e-4);
  mixer.SetMute(voice, true);
  EXPECT_EQ(Rms(Render(4400)), 0.0);
  // A muted voice still counts as playing, unlike a paused one.
  EXPECT_TRUE(mixer.IsPlaying(voice));
}

TEST_F(MixerTest, PitchScalesHowLongAClipPlays) {
  const float pitches[] = {0.5f, 1.0f, 2.0f, 3.0f};
  for (float pitch : pitches) {
    // Mixed: a 4410-frame clip ends after ceil(4410 / pitch) device frames.
    VoiceParams params;
    params.pitch = pitch;
    VoiceHandle mixed = mixer.Play(Constant(0.1f, 4410), params);
    // At pitch 3 this is 1470 frames: after 1469 the voice is at sample 4407 of 4410, and one more
    // step reaches the end. At pitch 0.5 it is 8820 frames.
    const int frames = static_cast<int>(std::ceil(4410 / pitch));
    Render(frames - 1);
    EXPECT_TRUE(mixer.IsPlaying(mixed)) << "pitch " << pitch;
    Render(1);
    EXPECT_FALSE(mixer.IsPlaying(mixed)) << "pitch " << pitch;

    // Headless: a 1 s clip at pitch p ends after 1/p seconds.
    VoiceHandle advanced = mixer.Play(Constant(0.1f, kRate), params);
    // Brackets the end by 0.01 s on either side: at pitch 0.5 the voice must be alive at 1.99 s
    // and gone at 2.01 s.
    mixer.Advance(1.0 / pitch - 0.01);
    EXPECT_TRUE(mixer.IsPlaying(advanced)) << "pitch " << pitch;
    mixer.Advance(0.02);
    EXPECT_FALSE(mixer.IsPlaying(advanced)) << "pitch " << pitch;
  }
}

TEST_F(MixerTest, PitchResamplesWithLinearInterpolation) {
  // A clip at half the device rate is stepped half a sample per device frame.
  auto clip = Ramp(100, kRate / 2);
  VoiceHandle voice = mixer.Play(clip);
  std::vector<float> out = Render(6);
  // Ramp samples are 0.01 apart, so the odd frames fall halfway between two of them: frame 1 is
  // the mean of 0 and 0.01. Six half steps leave the voice at sample 3.
  const float expected[] = {0.0f, 0.005f, 0.01f, 0.015f, 0.02f, 0.025f};
  for (int f = 0; f < 6; ++f) EXPECT_NEAR(out[2 * f], expected[f], 1e-6) << "frame " << f;
  EXPECT_NEAR(mixer.GetTime(voice), 3.0 / (kRate / 2), 1e-12);
}

TEST_F(MixerTest, LoopingWraps) {
  VoiceParams loop;
  loop.loop = true;
  VoiceHandle headless = mixer.Play(Constant(0.1f, kRate / 2), loop);  // 0.5 s
  // Two and a half passes of the 0.5 s clip, which leaves 0.25 s. A single step may therefore have
  // to wrap more than once.
  mixer.Advance(1.25);
  EXPECT_TRUE(mixer.IsPlaying(headless));
  EXPECT_NEAR(mixer.GetTime(headless), 0.25, 1e-9);
  // Stopped so that its constant 0.1 does not add to the ramp rendered next.
  mixer.Stop(headless);

  // Mixed: after the last sample of a 10-frame ramp comes its first again (at half level, so the
  // values stay below the soft-clip knee).
  mixer.SetMasterVolume(0.5f);
  VoiceHandle mixed = mixer.Play(Ramp(10), loop);
  std::vector<float> out = Render(25);
  // Sample 9 holds 0.9 and the master volume halves it. Frame 24 is sample 4 of the third pass,
  // 0.4 × 0.5 = 0.2, so the voice stands at sample 5 afterwards.
  EXPECT_FLOAT_EQ(out[2 * 9], 0.45f);
  EXPECT_FLOAT_EQ(out[2 * 10], 0.0f);
  EXPECT_FLOAT_EQ(out[2 * 24], 0.2f);
  EXPECT_NEAR(mixer.GetTime(mixed), 5.0 / kRate, 1e-12);

  // Loop can be switched off on a live voice: 5 samples remain, so 10 more frames run past the end
  // and finish it.
  mixer.SetLoop(mixed, false);
  Render(10);
  EXPECT_FALSE(mixer.IsPlaying(mixed));
}

TEST_F(MixerTest, PanBalancesTheChannels) {
  struct PanCase {
    float pan;
    float left;
    float right;
  };
  // Pan turns down only the side it moves away from and leaves the other at full level. At 0.5 the
  // left channel gets 0.5 × (1 - 0.5) = 0.25; at -0.25 the right one gets 0.5 × 0.75 = 0.375.
  const PanCase cases[] = {{0.0f, 0.5f, 0.5f}, {-1.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.5f}, {0.5f, 0.25f, 0.5f},
                           {-0.25f, 0.5f, 0.375f}};
  for (const PanCase& c : cases) {
    mixer.StopAll();
    VoiceParams params;
    params.pan = c.pan;
    mixer.Play(Constant(0.5f, 10), params);
    std::vector<float> out = Render(1);
    EXPECT_FLOAT_EQ(out[0], c.left) << "pan " << c.pan;
    EXPECT_FLOAT_EQ(out[1], c.right) << "pan " << c.pan;
  }
}

TEST_F(MixerTest, StereoClipsKeepTheirChannels) {
  // Four values in two channels are two frames, so the third frame rendered below must be silent.
  mixer.Play(std::make_shared<AudioClip>("st", 2, kRate, std::vector<float>{0.1f, -0.2f, 0.3f, -0.4f}));
  std::vector<float> out = Render(3);
  EXPECT_FLOAT_EQ(out[0], 0.1f);
  EXPECT_FLOAT_EQ(out[1], -0.2f);
  EXPECT_FLOAT_EQ(out[2], 0.3f);
  EXPECT_FLOAT_EQ(out[3], -0.4f);
  EXPECT_FLOAT_EQ(out[4], 0.0f);
}

TEST_F(MixerTest, LoudSumsAreSoftClippedQuietOnesUntouched) {
  for (int i = 0; i < 3; ++i) mixer.Play(Constant(0.3f, 10));
  // Three times 0.3 is bent to somewhere between 0.85 and 0.9, so the curve sets in gently and
  // does not cut off.
  std::vector<float> bent = Render(1);  // 0.9 lies above the knee
  EXPECT_LT(bent[0], 0.9f);
  EXPECT_GT(bent[0], 0.85f);
  mixer.StopAll();
  for (int i = 0; i < 3; ++i) mixer.Play(Constant(-0.3f, 10));
  // The curve must be symmetric: the negated sum gives the negated result.
  EXPECT_FLOAT_EQ(Render(1)[1], -bent[1]);
  mixer.StopAll();
  // The raw sum is 4.0, far beyond full scale, and still has to come out at no more than 1.
  for (int i = 0; i < 8; ++i) mixer.Play(Constant(0.5f, 10));
  EXPECT_LE(Render(1)[0], 1.0f);
  mixer.StopAll();
  mixer.Play(Constant(-0.7f, 10));
  EXPECT_FLOAT_EQ(Render(1)[0], -0.7f);
}

TEST_F(MixerTest, StaleHandlesAreInert) {
  VoiceHandle old = mixer.Play(Constant(0.25f, 1000));
  mixer.Stop(old);
  VoiceHandle fresh = mixer.Play(Constant(0.25f, 1000));
  ASSERT_EQ(old.index, fresh.index);  // the slot is reused...
  EXPECT_NE(old, fresh);              // ...under a new generation
  // Each call goes through the dead handle to the slot that the fresh voice now occupies. Had one
  // of them taken effect, the fresh voice would be silent, paused, moved or stopped, and the 0.25
  // below would expose the first two and the last.
  mixer.SetVolume(old, 0.0f);
  mixer.SetPaused(old, true);
  mixer.SetTime(old, 0.01);
  mixer.Stop(old);
  EXPECT_FALSE(mixer.IsPlaying(old));
  EXPECT_TRUE(mixer.IsPlaying(fresh));
  EXPECT_FLOAT_EQ(Render(1)[0], 0.25f);
  // A dead handle reads as time 0 and not as the new voice's position.
  EXPECT_DOUBLE_EQ(mixer.GetTime(old), 0.0);
  EXPECT_FALSE(mixer.IsPlaying(VoiceHandle{}));

  // A voice that ended on its own is as dead as a stopped one.
  VoiceHandle shortOne = mixer.Play(Constant(0.25f, 5));
  Render(10);
  EXPECT_FALSE(mixer.IsAlive(shortOne));
  VoiceHandle reuse = mixer.Play(Constant(0.25f, 5));
  EXPECT_FALSE(mixer.IsAlive(shortOne));
  EXPECT_TRUE(mixer.IsAlive(reuse));
}

TEST_F(MixerTest, PausingHoldsVoicesInPlace) {
  VoiceHandle voice = mixer.Play(Ramp(1000));
  Render(100);
  mixer.SetPaused(voice, true);
  EXPECT_FALSE(mixer.IsPlaying(voice));
  EXPECT_TRUE(mixer.IsPaused(voice));
  EXPECT_EQ(Rms(Render(50)), 0.0);
  // Half a second is far longer than the 1000-frame ramp, so a paused voice that still advanced
  // would have ended here. It resumes at sample 100 instead, which holds 0.1.
  mixer.Advance(0.5);
  mixer.SetPaused(voice, false);
  EXPECT_FLOAT_EQ(Render(1)[0], 0.1f);

  mixer.SetPaused(true);  // the whole mixer
  EXPECT_EQ(Rms(Render(50)), 0.0);
  mixer.Advance(0.5);
  EXPECT_NEAR(mixer.GetTime(voice), 101.0 / kRate, 1e-12);
  // Pausing the whole mixer leaves the voice reported as playing, while pausing the voice itself
  // does not.
  EXPECT_TRUE(mixer.IsPlaying(voice));
  mixer.SetPaused(false);
  EXPECT_FLOAT_EQ(Render(1)[0], 0.101f);
}

TEST_F(MixerTest, StartTimeAndSetTimeMoveThePosition) {
  VoiceParams params;
  params.startTime = 500.0 / kRate;
  VoiceHandle voice = mixer.Play(Ramp(1000), params);
  // Sample 500 of 1000 holds 0.5, so the value shows that playback really began at the start time.
  EXPECT_NEAR(Render(1)[0], 0.5f, 1e-6);
  mixer.SetTime(voice, 250.0 / kRate);
  EXPECT_NEAR(Render(1)[0], 0.25f, 1e-6);
  mixer.SetTime(voice, 100.0);  // clamped to the end: the voice ends at the next step
  EXPECT_NEAR(mixer.GetTime(voice), 1000.0 / kRate, 1e-12);
  // SetTime only moved the position to the end; it takes one step, here a single device frame, for
  // the voice to finish.
  mixer.Advance(1.0 / kRate);
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST_F(MixerTest, AdvanceMatchesMixing) {
  // A second mixer plays the same clip with the same parameters. One is moved by rendering, the
  // other by seconds only, and they are compared after each step so that a difference is caught in
  // the frame where it arises.
  Mixer headless(kRate);
  VoiceParams params[3];
  params[0].pitch = 1.5f;
  params[1].pitch = 0.75f;
  params[1].loop = true;
  params[2].mute = true;
  params[2].pitch = 1.25f;
  auto clip = Ramp(30000);
  VoiceHandle mixed[3], advanced[3];
  for (int i = 0; i < 3; ++i) {
    mixed[i] = mixer.Play(clip, params[i]);
    advanced[i] = headless.Play(clip, params[i]);
  }
  for (int frame = 0; frame < 40; ++frame) {  // 40 frames of 1/60 s
    // 735 frames are exactly 1/60 s at 44100 Hz, so both mixers cover the same time.
    Render(735);
    headless.Advance(1.0 / 60.0);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(mixer.IsPlaying(mixed[i]), headless.IsPlaying(advanced[i])) << "voice " << i << " frame " << frame;
      ASSERT_NEAR(mixer.GetTime(mixed[i]), headless.GetTime(advanced[i]), 1e-9) << "voice " << i;
    }
  }
  // Voice 0 needs 20000 frames and 29400 were rendered. Voice 1 has moved 29400 × 0.75 = 22050
  // samples and is still in its first pass.
  EXPECT_FALSE(mixer.IsPlaying(mixed[0]));  // 30000 / 1.5 frames < 40 × 735
  EXPECT_TRUE(mixer.IsPlaying(mixed[1]));
}

TEST_F(MixerTest, EndedVoicesReleaseTheirClipOnCollect) {
  auto clip = Constant(0.1f, 10);
  mixer.Play(clip);
  Render(20);  // ends inside Mix, which must not free anything
  // One reference is the local variable, the other is held by the ended voice. Collect drops the
  // second, so freeing happens where Collect is called and not in Mix.
  EXPECT_EQ(clip.use_count(), 2);
  mixer.Collect();
  EXPECT_EQ(clip.use_count(), 1);
}

TEST_F(MixerTest, RefusesMissingClipsAndFullVoiceTables) {
  LogCapture cap;
  EXPECT_TRUE(mixer.Play(nullptr).IsNull());
  EXPECT_TRUE(mixer.Play(Constant(0.1f, 0)).IsNull());
  // The second argument is the size of the voice table, so the third Play finds no slot.
  Mixer small(kRate, 2);
  EXPECT_FALSE(small.Play(Constant(0.1f, 10)).IsNull());
  EXPECT_FALSE(small.Play(Constant(0.1f, 10)).IsNull());
  EXPECT_TRUE(small.Play(Constant(0.1f, 10)).IsNull());
  EXPECT_TRUE(cap.Contains("all 2 voices are busy"));
  // Three refusals, one message for each: the null clip, the clip without frames and the full
  // table.
  EXPECT_EQ(cap.Count("Mixer::Play"), 3);
}

// The device thread mixes while the main thread starts and stops voices; run under the sanitizer
// build this catches unsynchronised access to the voice list.
TEST_F(MixerTest, MixingOnAnotherThreadWhilePlaying) {
  // Atomic because both threads use them: the main thread sets done, the device thread counts its
  // buffers.
  std::atomic<bool> done{false};
  std::atomic<int> buffers{0};
  std::thread device([&] {
    std::vector<float> out(2 * 256);
    while (!done.load()) {
      mixer.Mix(out.data(), 256);
      // Many sines can overlap here, so this also checks that their sum stays within full scale.
      for (float s : out) ASSERT_LE(std::abs(s), 1.0f);
      buffers.fetch_add(1);
    }
  });
  auto clip = Sine(0.5f, 0.01);
  std::vector<VoiceHandle> voices;
  for (int i = 0; i < 2000; ++i) {
    voices.push_back(mixer.Play(clip));
    // Stops the voice started 40 rounds ago, which keeps at most 41 alive. Many have already
    // ended, since the clip lasts 0.01 s, so this also passes dead handles to Stop.
    if (i >= 40) mixer.Stop(voices[static_cast<size_t>(i - 40)]);  // stays well under the voice limit
    mixer.SetVolume(voices.back(), 0.5f);
    mixer.Collect();
  }
  while (buffers.load() < 5) std::this_thread::yield();
  // Has to precede join, because the device thread loops until it sees the flag.
  done = true;
  device.join();
  mixer.StopAll();
  EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

}  // namespace
}  // namespace fw
