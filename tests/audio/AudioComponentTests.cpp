// AudioSource, AudioListener, AudioSystem and clip assets on a small scene driven frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

// Step the tests expect one call of Frames(1) to move playback. The literals below come from it: 6
// frames are 0.1 s, 12 are 0.2 s and 30 are 0.5 s.
constexpr double kFrame = 1.0 / 60.0;

// Fixture for the tests that go through a running engine. The usual path is PutClip, MakeSource,
// Play, then Frames to let the audio system advance the voice before time() or the voice count is
// read.
class AudioComponentTest : public test::EngineTest {
 protected:
  // A constant-level clip made in code and registered as an asset.
  Asset<AudioClip> PutClip(const std::string& path, double seconds, float level = 0.5f) {
    // Mono at 44100 Hz, with the sample count truncated to a whole number: 0.1 s gives 4410
    // samples.
    auto clip = std::make_shared<AudioClip>(path, 1, 44100,
                                            std::vector<float>(static_cast<size_t>(seconds * 44100), level));
    // Put has to come before Load, which then finds the clip under its path and returns the Asset
    // handle that the component fields take.
    Resources::Put<AudioClip>(path, clip);
    return AudioClips::Load(path);
  }

  AudioSource* MakeSource(const Asset<AudioClip>& clip, bool playOnAwake = false) {
    // Built inactive so the fields are in place before the enable hook, as a scene load does.
    GameObject* go = engine().scenes().active().CreateObject("Speaker");
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    // Written in both cases because the component plays on awake by default: the scene-file test
    // leaves the field out and still expects sound. Tests that call Play themselves need silence
    // until then.
    source->playOnAwake = playOnAwake;
    source->clip = clip;
    go->SetActive(true);
    return source;
  }

  // Looked up on each call, so the reference belongs to the audio system that is current at that
  // moment.
  Mixer& mixer() { return AudioSystem::Of()->mixer(); }

  // Renders one device buffer as the windowed front-end would and returns its RMS.
  double DeviceRms(int frames = 4410) {
    // Two floats a frame, left and right interleaved. The default of 4410 frames is 0.1 s at 44100
    // Hz.
    std::vector<float> out(2 * static_cast<size_t>(frames));
    mixer().Mix(out.data(), frames);
    double sum = 0.0;
    for (float s : out) sum += static_cast<double>(s) * s;
    // A constant clip has an RMS equal to its level, so with PutClip's clips this number reads
    // directly as clip level times the gains applied.
    return std::sqrt(sum / static_cast<double>(out.size()));
  }
};

TEST_F(AudioComponentTest, PlayOnAwakeFromASceneFileAndEndsOnTime) {
  // data/sounds/click.json is a 0.05 s synthesised clip.
  LoadScene(R"({"objects": [{"name": "Speaker", "components": [
      {"type": "AudioSource", "fields": {"clip": "sounds/click", "volume": 0.8}}]}]})");
  auto* source = engine().scenes().active().Find("Speaker")->GetComponent<AudioSource>();
  ASSERT_TRUE(source);
  ASSERT_TRUE(source->clip);
  EXPECT_EQ(source->clip->Name(), "click");
  EXPECT_NEAR(source->clip->Length(), 0.05, 1e-4);
  // The voice starts early enough for this frame's update to count, so the position is already
  // 1/60 s after one frame and not 0.
  Frames(1);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), kFrame, 1e-6);
  Frames(1);
  EXPECT_TRUE(source->isPlaying());
  Frames(1);  // 3 frames = 0.05 s: the clip has just played out
  EXPECT_FALSE(source->isPlaying());
  // A source whose clip has run out reports 0, not the clip's length.
  EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioComponentTest, MissingClipInASceneIsAContentError) {
  std::string error = LoadSceneError(R"({"objects": [{"name": "Speaker", "components": [
      {"type": "AudioSource", "fields": {"clip": "sounds/no_such_sound"}}]}]})");
  // The message must carry the asset path as the scene wrote it, so that the bad reference can be
  // found.
  EXPECT_NE(error.find("sounds/no_such_sound"), std::string::npos) << error;
}

TEST_F(AudioComponentTest, PlayRestartsAPlayingSourceAndPositionsAreExact) {
  AudioSource* source = MakeSource(PutClip("test/tone", 1.0));
  Frames(1);
  EXPECT_FALSE(source->isPlaying());  // playOnAwake is off
  source->Play();
  Frames(30);
  EXPECT_NEAR(source->time(), 0.5, 1e-6);
  // Play on a source that is already playing starts again from 0 at once, without waiting for a
  // frame. The voice count of 1 at the end shows that the earlier voice was replaced and not left
  // sounding underneath.
  source->Play();
  EXPECT_EQ(source->time(), 0.0f);
  Frames(6);
  EXPECT_NEAR(source->time(), 0.1, 1e-6);
  EXPECT_EQ(mixer().ActiveVoiceCount(), 1);
}

TEST_F(AudioComponentTest, PauseHoldsThePositionAndPlayOrUnPauseResumes) {
  AudioSource* source = MakeSource(PutClip("test/tone", 1.0));
  source->Play();
  Frames(12);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // Without the hold these 30 frames would carry the position from 0.2 s to 0.7 s.
  Frames(30);
  EXPECT_NEAR(source->time(), 0.2, 1e-6);
  source->UnPause();
  Frames(6);
  EXPECT_NEAR(source->time(), 0.3, 1e-6);
  source->Pause();
  source->Play();  // resumes rather than restarts
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.3, 1e-6);
  // Stop differs from Pause in dropping the position, so time() goes back to 0.
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioComponentTest, TimeIsSettableWhilePlayingAndBeforePlay) {
  AudioSource* source = MakeSource(PutClip("test/tone", 2.0));
  // No voice exists yet, so the source itself has to remember the position and hand it to the
  // voice that Play starts.
  source->SetTime(1.5f);
  EXPECT_FLOAT_EQ(source->time(), 1.5f);
  source->Play();
  EXPECT_FLOAT_EQ(source->time(), 1.5f);
  Frames(6);
  EXPECT_NEAR(source->time(), 1.6, 1e-6);
  source->SetTime(0.25f);
  EXPECT_FLOAT_EQ(source->time(), 0.25f);
  source->SetTime(5.0f);  // past the end: the clip finishes at the next update
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioComponentTest, LoopingSourceWrapsAndPitchScalesTime) {
  AudioSource* source = MakeSource(PutClip("test/loop", 0.5));
  source->loop = true;
  source->pitch = 2.0f;
  source->Play();
  Frames(21);  // 0.35 s at double speed: 0.7 s of clip, wrapped once
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2, 1e-6);
  source->loop = false;  // applied at the next update; ends at the clip's end (0.15 s later)
  // At 0.2 s of a 0.5 s clip, 0.3 s remain, which double speed covers in 0.15 s or 9 frames. After
  // 8 frames the position is about 0.467 s, still inside the clip; the ninth reaches the end.
  Frames(8);
  EXPECT_TRUE(source->isPlaying());
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioComponentTest, OneShotsOverlapAndStopWithTheSource) {
  Asset<AudioClip> shot = PutClip("test/shot", 0.1);
  AudioSource* source = MakeSource(PutClip("test/tone", 1.0));
  source->Play();
  source->PlayOneShot(shot, 0.5f);
  source->PlayOneShot(shot);
  // The main voice and two one-shots of the same clip: a one-shot neither replaces the main voice
  // nor an earlier one-shot.
  EXPECT_EQ(mixer().ActiveVoiceCount(), 3);
  Frames(7);  // the one-shots (0.1 s) have ended, the main voice goes on
  EXPECT_EQ(mixer().ActiveVoiceCount(), 1);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  // A source that plays only one-shots reads as playing while they sound.
  source->PlayOneShot(shot);
  // 3 frames are 0.05 s, half of the one-shot, so it is still sounding when isPlaying is read.
  Frames(3);
  EXPECT_TRUE(source->isPlaying());
  source->PlayOneShot(shot);
  // Stop has to end both one-shots, although the source has no main voice at this point.
  source->Stop();
  EXPECT_EQ(mixer().ActiveVoiceCount(), 0);
}

TEST_F(AudioComponentTest, SettingsAndListenerVolumeReachTheDevice) {
  AudioSystem* audio = AudioSystem::Of();
  // Set before playing, so that positions move only by what Mix renders. Otherwise Frames would
  // advance the voice as well and the final 0.5 s would not hold.
  audio->SetDeviceDriven(true);
  AudioSource* source = MakeSource(PutClip("test/dc", 5.0, 0.5f));
  source->Play();
  Frames(1);
  EXPECT_NEAR(DeviceRms(), 0.5, 1e-6);
  // Volume, mute and the listener volume are plain members, so a frame runs between each change
  // and the next render to carry the value to the mixer. The gains multiply: 0.5 × 0.5 gives 0.25,
  // and the listener's 0.5 makes it 0.125.
  source->volume = 0.5f;
  Frames(1);
  EXPECT_NEAR(DeviceRms(), 0.25, 1e-6);
  AudioListener::volume = 0.5f;
  Frames(1);
  EXPECT_NEAR(DeviceRms(), 0.125, 1e-6);
  source->mute = true;
  Frames(1);
  EXPECT_EQ(DeviceRms(), 0.0);
  source->mute = false;
  AudioListener::volume = 0.0f;  // the sound toggle's "off"
  Frames(1);
  EXPECT_EQ(DeviceRms(), 0.0);
  // Driven by the device, frames do not move the voice; the device buffers did (5 × 0.1 s).
  EXPECT_NEAR(source->time(), 0.5, 1e-6);
}

TEST_F(AudioComponentTest, ListenerAndApplicationPauseHoldEverySource) {
  AudioSource* source = MakeSource(PutClip("test/tone", 1.0));
  source->Play();
  Frames(6);
  // The listener's pause holds the position but leaves isPlaying true, unlike Pause on the source,
  // which makes it false.
  AudioListener::pause = true;
  Frames(30);
  EXPECT_NEAR(source->time(), 0.1, 1e-6);
  EXPECT_TRUE(source->isPlaying());
  AudioListener::pause = false;
  // The engine's own pause must hold voices too; 30 unheld frames would have moved the position
  // from 0.1 s to 0.6 s.
  engine().Pause(true);
  Frames(30);
  EXPECT_NEAR(source->time(), 0.1, 1e-6);
  engine().Pause(false);
  Frames(6);
  EXPECT_NEAR(source->time(), 0.2, 1e-6);
}

TEST_F(AudioComponentTest, AudioFollowsRealTimeNotTheTimeScale) {
  AudioSource* source = MakeSource(PutClip("test/tone", 1.0));
  source->Play();
  // Scaled game time now stands still, yet 12 frames must still move the clip by 0.2 s.
  Time::SetTimeScale(0.0f);
  Frames(12);
  EXPECT_NEAR(source->time(), 0.2, 1e-6);
}

TEST_F(AudioComponentTest, ChangingTheClipStopsTheOldOne) {
  AudioSource* source = MakeSource(PutClip("test/tone", 1.0));
  source->Play();
  Frames(1);
  // The swap is a plain assignment, so the source can only notice it during the next frame. It
  // then stops and does not start the new clip by itself; that takes another Play.
  source->clip = PutClip("test/other", 1.0);
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(mixer().ActiveVoiceCount(), 1);
}

TEST_F(AudioComponentTest, DisablingStopsAndReEnablingPlaysOnAwakeAgain) {
  AudioSource* source = MakeSource(PutClip("test/tone", 1.0), /*playOnAwake=*/true);
  Frames(3);
  EXPECT_TRUE(source->isPlaying());
  // Deactivating stops the voice immediately; the checks run without a frame in between.
  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(mixer().ActiveVoiceCount(), 0);
  {
    LogCapture cap;
    // Play and PlayOneShot log the same text when the source is disabled, hence the count of 2.
    source->Play();
    source->PlayOneShot(source->clip);
    EXPECT_EQ(cap.Count("Can not play a disabled audio source"), 2);
  }
  source->gameObject()->SetActive(true);
  // The enable hook starts a new voice straight away, from 0 and not from the 0.05 s reached
  // before.
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioComponentTest, DestroyedSourcesFallSilent) {
  AudioSource* source = MakeSource(PutClip("test/tone", 1.0));
  source->Play();
  source->PlayOneShot(source->clip);
  Frames(1);
  // Both the main voice and the one-shot last 1 s, so neither could have ended by itself within
  // these two frames.
  Destroy(source->gameObject());
  Frames(1);
  EXPECT_EQ(mixer().ActiveVoiceCount(), 0);
}

TEST_F(AudioComponentTest, MisuseIsLoggedAndIgnored) {
  AudioSource* source = MakeSource(Asset<AudioClip>());
  Frames(1);
  LogCapture cap;
  source->Play();
  source->PlayOneShot(Asset<AudioClip>());
  // 'Speaker' is the object name given in MakeSource; the message names the object so that the
  // source can be found in a scene.
  EXPECT_TRUE(cap.Contains("AudioSource.Play: no clip on 'Speaker'"));
  EXPECT_TRUE(cap.Contains("PlayOneShot was called with a null audio clip"));
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioComponentTest, ListenerSettingsAreResetWithTheEngine) {
  // These are static members and would outlive an engine, so a new engine has to put them back to
  // their defaults.
  AudioListener::volume = 0.0f;
  AudioListener::pause = true;
  // Destroys the old engine first. Assigning the new one directly would construct it while the old
  // one was still alive.
  engine_.reset();
  engine_ = std::make_unique<Engine>(MakeConfig());
  EXPECT_EQ(AudioListener::volume, 1.0f);
  EXPECT_FALSE(AudioListener::pause);
}

TEST_F(AudioComponentTest, LoadAllGivesEveryClipOfAFolder) {
  std::vector<Asset<AudioClip>> clips = AudioClips::LoadAll("sounds");
  ASSERT_GE(clips.size(), 20u);
  // Strictly ascending paths prove both that the list is sorted and that no clip appears twice.
  for (size_t i = 1; i < clips.size(); ++i) EXPECT_LT(clips[i - 1].path(), clips[i].path());
  bool foundHit = false;
  for (const auto& clip : clips) foundHit = foundHit || (clip.path() == "sounds/hit" && clip->Name() == "hit");
  EXPECT_TRUE(foundHit);
  // Loaded once and shared.
  EXPECT_EQ(AudioClips::Load("sounds/hit").get(), AudioClips::Load("sounds/hit").get());
}

TEST_F(AudioComponentTest, LoadAllNamesTheFilesItRejects) {
  test::TempDir assets;
  std::filesystem::create_directories(assets.path() / "Sounds");
  std::ofstream(assets.path() / "Sounds" / "good.json")
      << R"({"duration": 0.1, "layers": [{"wave": "sine", "freq": 440}]})";
  std::ofstream(assets.path() / "Sounds" / "broken.json") << R"({"duration": -1, "layers": []})";
  std::ofstream(assets.path() / "Sounds" / "noise.wav") << "not a wave file";
  // A file of another type is skipped without a message, so only the two broken sound files add to
  // the count of 2 below.
  std::ofstream(assets.path() / "Sounds" / "readme.txt") << "ignored";
  // Makes "Sounds" resolve inside the temporary folder. It has to be set before LoadAll.
  Resources::SetRoot(assets.path());
  LogCapture cap;
  std::vector<Asset<AudioClip>> clips = AudioClips::LoadAll("Sounds");
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0]->Name(), "good");
  EXPECT_TRUE(cap.Contains("broken.json: duration: -1 is out of range"));
  EXPECT_TRUE(cap.Contains("noise.wav: not a RIFF/WAVE file"));
  EXPECT_EQ(cap.Count("AudioClips::Load"), 2);
  // A folder that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(AudioClips::LoadAll("Missing").empty());
}

}  // namespace
}  // namespace fw
