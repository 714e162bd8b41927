#include "engine/render/EngineAudioOutput.h"

#include "engine/audio/AudioSystem.h"

namespace fw::render {

bool EngineAudioOutput::Start(AudioSystem& audio, const AudioSettings& settings) {
  Stop();
  if (!device_.Open(settings)) return false;
  Mixer* mixer = &audio.mixer();
  // The rate first, then the callback: the first buffer is already rendered at the device's rate.
  audio.SetDeviceDriven(true, device_.SampleRate());
  device_.SetCallback([mixer](float* out, int frames) { mixer->Mix(out, frames); });
  audio_ = &audio;
  return true;
}

void EngineAudioOutput::Stop() {
  if (!audio_) return;
  device_.SetCallback({});  // waits out a running callback: the mixer is not touched after this
  device_.Close();
  audio_->SetDeviceDriven(false);
  audio_ = nullptr;
}

}  // namespace fw::render
