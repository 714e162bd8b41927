// The software mixer: voices playing clips, summed into interleaved stereo at the device rate.
//
// Threading: the windowed front-end calls Mix() from SDL's audio thread while the main thread
// plays, stops and adjusts voices. Every public member takes one mutex; Mix() holds it for the
// whole render of one device buffer (a few hundred frames), so main-thread calls wait at most
// that long. Voices that end inside Mix() only change state there; their clip references are
// dropped on the main thread (the next Play/Stop/Collect), so no clip memory is freed on the
// audio thread.
//
// Headless runs never call Mix(); Advance(seconds) moves every voice exactly as Mix() would for
// the same amount of device time, so positions and "is playing" agree in both modes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace fw {

// A voice slot and the generation it was started in. A handle whose voice was stopped, ended or
// reused is inert: queries read "not playing" and setters do nothing. The zero handle is null.
struct VoiceHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool IsNull() const { return generation == 0; }
  friend bool operator==(const VoiceHandle&, const VoiceHandle&) = default;
};

struct VoiceParams {
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback speed and pitch factor; 0 holds the voice in place
  float pan = 0.0f;     // -1 left .. 1 right
  bool loop = false;
  bool mute = false;    // silent, but the voice keeps advancing
  bool paused = false;  // start paused (at `startTime`)
  double startTime = 0.0;  // seconds into the clip
};

class Mixer {
 public:
  static constexpr int kDefaultMaxVoices = 128;

  explicit Mixer(int deviceRate = AudioClip::kDefaultFrequency, int maxVoices = kDefaultMaxVoices);

  int DeviceRate() const;
  // The rate the device actually opened with (SDL may not grant the one asked for).
  void SetDeviceRate(int rate);

  // Starts a voice. Returns the null handle (and logs) for a missing or empty clip or when every
  // voice slot is busy.
  VoiceHandle Play(AudioClipPtr clip, const VoiceParams& params = {});
  void Stop(VoiceHandle voice);
  void StopAll();

  // True while the voice exists, is not paused and has not reached its end.
  bool IsPlaying(VoiceHandle voice) const;
  bool IsPaused(VoiceHandle voice) const;
  // True while the voice exists (playing or paused).
  bool IsAlive(VoiceHandle voice) const;

  void SetPaused(VoiceHandle voice, bool paused);
  void SetVolume(VoiceHandle voice, float volume);
  void SetPitch(VoiceHandle voice, float pitch);
  void SetPan(VoiceHandle voice, float pan);
  void SetLoop(VoiceHandle voice, bool loop);
  void SetMute(VoiceHandle voice, bool mute);
  // Volume, pitch, pan, loop and mute at once (one lock); `paused` and `startTime` are ignored.
  void Configure(VoiceHandle voice, const VoiceParams& params);

  // Playback position in seconds of the clip (0 for an inert handle). Setting it clamps to the clip.
  double GetTime(VoiceHandle voice) const;
  void SetTime(VoiceHandle voice, double seconds);

  // Master controls apply after the voices are summed; a paused mixer holds every voice in place.
  void SetMasterVolume(float volume);
  float MasterVolume() const;
  void SetMasterMute(bool mute);
  bool MasterMute() const;
  void SetPaused(bool paused);
  bool Paused() const;

  // Renders `frames` frames of interleaved stereo into `out` (2 × frames floats), replacing its
  // contents, and advances every voice. The sum is soft-clipped into [-1, 1].
  void Mix(float* out, int frames);
  // Advances every voice by `seconds` of device time without rendering (headless).
  void Advance(double seconds);

  // Drops clip references of voices that have ended. Called by the owner once per frame.
  void Collect();
  int ActiveVoiceCount() const;

 private:
  enum class VoiceState : uint8_t { Free, Playing, Paused, Ended };

  struct Voice {
    AudioClipPtr clip;
    uint32_t generation = 1;
    VoiceState state = VoiceState::Free;
    double position = 0.0;  // in clip frames
    VoiceParams params;
  };

  Voice* Find(VoiceHandle voice);
  const Voice* Find(VoiceHandle voice) const;
  // Moves ended voices' clips into `graveyard` so they are destroyed after the lock is released.
  void CollectLocked(std::vector<AudioClipPtr>& graveyard);
  // Moves `voice` on by `frames` clip frames, wrapping or ending it; returns false once it ended.
  static bool Step(Voice& voice, double frames);
  void RenderVoice(Voice& voice, float* out, int frames, float gain) const;

  int deviceRate_;
  const int maxVoices_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  float masterVolume_ = 1.0f;
  bool masterMute_ = false;
  bool paused_ = false;
};

}  // namespace fw
