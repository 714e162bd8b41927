// A component that plays clips through the AudioSystem's mixer: one main voice (Play/Stop/Pause,
// position, loop) plus any number of overlapping one-shots. Audio is 2D: spatialBlend is kept for
// scene data but ignored.
//
// The settings are plain fields so that scenes, Instantiate and tweens can write them; the
// AudioSystem applies them to the playing voices once per frame (and Play applies them at once).
// Assigning a different `clip` stops the main voice at that update.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class AudioSource : public Component {
 public:
  FW_COMPONENT(AudioSource)

  Asset<AudioClip> clip;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // speed and pitch factor, 0 or more
  float panStereo = 0.0f;
  float spatialBlend = 0.0f;  // ignored: every source is heard in 2D
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;  // plays `clip` whenever the source becomes enabled

  // Plays `clip` from the start (a playing source restarts; a paused one resumes where it was).
  void Play();
  void Stop();  // stops the main voice and every one-shot
  void Pause();
  void UnPause();
  // Plays `oneShot` once at volume × volumeScale, overlapping whatever else this source plays.
  void PlayOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1.0f);

  // True while the main voice or a one-shot is playing (not while paused).
  bool isPlaying() const;
  // Position of the main voice in seconds. Set while stopped, it is where the next Play starts.
  float time() const;
  void SetTime(float seconds);

  static void Describe(TypeBuilder<AudioSource>& t);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  struct OneShot {
    VoiceHandle voice;
    float volumeScale;
  };

  VoiceParams Params(float volumeScale) const;
  // Pushes the fields to the live voices; called by the AudioSystem every frame.
  void Sync(Mixer& mixer);

  VoiceHandle voice_;
  AudioClipPtr voiceClip_;  // the clip the main voice was started with
  std::vector<OneShot> oneShots_;
  double pendingTime_ = 0.0;
  bool paused_ = false;
};

}  // namespace fw
