/*
 * Once per frame feeds the mixer the master settings, then each source's fields, then the elapsed
 * time, and collects last so that clips of voices ended by this step are released at once.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace fw {

AudioSystem::AudioSystem() { AudioClips::RegisterLoader(); }

AudioSystem::~AudioSystem() { mixer_.StopAll(); }

AudioSystem* AudioSystem::Of() {
  Engine* engine = Engine::TryGet();
  return engine ? &engine->GetOrAddSystem<AudioSystem>() : nullptr;
}

void AudioSystem::SetDeviceDriven(bool driven, int deviceRate) {
  deviceDriven_ = driven;
  // A rate of 0, the default argument, leaves the mixer's rate as it is.
  if (deviceRate > 0) mixer_.SetDeviceRate(deviceRate);
}

void AudioSystem::ApplyMaster() {
  mixer_.SetMasterVolume(AudioListener::volume);
  // Either pause holds the mixer, so resuming the application does not undo a pause set on
  // AudioListener.
  mixer_.SetPaused(AudioListener::pause || appPaused_);
}

void AudioSystem::OnAfterUpdate() {
  ApplyMaster();
  for (AudioSource* source : sources_) source->Sync(mixer_);
  if (!deviceDriven_) mixer_.Advance(Engine::Get().time().unscaledDeltaTime);
  mixer_.Collect();
}

void AudioSystem::OnPause(bool paused) {
  appPaused_ = paused;
  ApplyMaster();
}

void AudioSystem::Register(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) { std::erase(sources_, source); }

}  // namespace fw
