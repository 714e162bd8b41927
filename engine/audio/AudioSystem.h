// The engine service that owns the Mixer. Each frame, after the updates, it applies the
// AudioListener's master volume and pause and every AudioSource's settings to the mixer, then
// advances the voices by the frame's real time — unless an audio device drives the mixer, in which
// case the device callback's Mix() moves them. Audio follows real time: the game's time scale does
// not slow it (pitch does).
//
// Windowed front-end: open the device, then `audio.SetDeviceDriven(true, obtainedRate)` and call
// `audio.mixer().Mix(out, frames)` from the device callback (see Mixer.h for the threading rules).
// The mixer dies with the engine: clear the device callback (or close the device) before that.
#pragma once

#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"

namespace fw {

class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  AudioSystem();
  ~AudioSystem() override;

  // The running engine's audio system, added on first use; nullptr when no engine exists.
  static AudioSystem* Of();

  Mixer& mixer() { return mixer_; }
  void SetDeviceDriven(bool driven, int deviceRate = 0);
  bool deviceDriven() const { return deviceDriven_; }

  void OnAfterUpdate() override;
  void OnPause(bool paused) override;
  // Last of all services: animator events and tweens of this frame may still start or change
  // sounds, and since the system is added on first use (possibly while the engine walks its
  // systems), sorting last makes that an append rather than a shift under the walk.
  int Order() const override { return 2000; }

 private:
  friend class AudioSource;
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);
  void ApplyMaster();

  Mixer mixer_;
  std::vector<AudioSource*> sources_;  // registered in OnCreate, removed in OnDestroy
  bool deviceDriven_ = false;
  bool appPaused_ = false;
};

}  // namespace fw
