// Plays the engine's mixer through the SDL audio device: the device callback renders the mixer on
// SDL's audio thread and the AudioSystem stops advancing voices itself. Master volume and pause
// (AudioListener) and the app's pause reach the sound because they are applied to that same mixer.
// Failing to open a device leaves the mixer advancing on its own, so the game runs as it would with
// sound, only silent. Stop (or the destructor) must run before the engine and its mixer go.
#pragma once

#include "engine/render/AudioDevice.h"

namespace fw {
class AudioSystem;
}

namespace fw::render {

class EngineAudioOutput {
 public:
  EngineAudioOutput() = default;
  ~EngineAudioOutput() { Stop(); }
  EngineAudioOutput(const EngineAudioOutput&) = delete;
  EngineAudioOutput& operator=(const EngineAudioOutput&) = delete;

  // False (logged by the device) when no output could be opened.
  bool Start(AudioSystem& audio, const AudioSettings& settings = {});
  void Stop();
  void Pause(bool paused) { device_.Pause(paused); }
  bool Playing() const { return audio_ != nullptr; }
  const AudioDevice& device() const { return device_; }

 private:
  AudioDevice device_;
  AudioSystem* audio_ = nullptr;
};

}  // namespace fw::render
