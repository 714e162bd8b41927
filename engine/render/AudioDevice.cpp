/*
 * Opens an SDL output device and forwards its requests for samples to a replaceable callback. Feed
 * runs on SDL's audio thread and shares the callback and its counter with the other methods under
 * mutex_. A failed Open leaves the object closed and can be tried again.
 */
#include "engine/render/AudioDevice.h"

#include <cstring>
#include <string>

#include <SDL.h>

#include "engine/core/Log.h"

namespace fw::render {

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(const AudioSettings& settings) {
  // With a device already open, new settings are ignored; call Close first to apply them.
  if (IsOpen()) return true;
  if (!initedSubsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning(std::string("Audio: no audio system (") + SDL_GetError() + "); playing silent");
      return false;
    }
    initedSubsystem_ = true;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = settings.sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(settings.bufferFrames);
  want.callback = &AudioDevice::Feed;
  want.userdata = this;
  SDL_AudioSpec have;
  // Only the sample rate may differ from what was asked: SDL converts format and channels, so
  // the mixer always writes stereo floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    Log::Warning(std::string("Audio: cannot open an output device (") + SDL_GetError() +
                 "); playing silent");
    // The subsystem is given back so that a later Open starts from the beginning.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initedSubsystem_ = false;
    return false;
  }
  // The device may run at 44100 when 48000 was asked for, so sound must be produced at this rate.
  sampleRate_ = have.freq;
  Log::Info("Audio: output at " + std::to_string(have.freq) + " Hz, " + std::to_string(have.samples) +
            " frames per buffer");
  // SDL opens devices paused, and no samples are requested until this call.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioDevice::Close() {
  // The device goes before its subsystem. Both steps are guarded, so the destructor may follow an
  // explicit Close.
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback to return
    device_ = 0;
  }
  if (initedSubsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initedSubsystem_ = false;
    // SDL shuts down fully only when no other subsystem, such as video, is still in use.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

void AudioDevice::SetCallback(Callback callback) {
  // Feed holds this lock while the callback runs, so the old callback is finished once this
  // returns. A callback must not call this or CallbackCount, as it would wait for itself.
  std::lock_guard<std::mutex> lock(mutex_);
  callback_ = std::move(callback);
}

void AudioDevice::Pause(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

std::uint64_t AudioDevice::CallbackCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return callbacks_;
}

void AudioDevice::Feed(void* self, std::uint8_t* stream, int bytes) {
  auto* device = static_cast<AudioDevice*>(self);
  // Zero is silence for float samples, so a missing callback, or one that writes only part of the
  // buffer, leaves no noise.
  std::memset(stream, 0, static_cast<std::size_t>(bytes));
  std::lock_guard<std::mutex> lock(device->mutex_);
  ++device->callbacks_;
  if (device->callback_) {
    // A stereo frame takes 8 bytes, so 8192 bytes are 1024 frames.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    device->callback_(reinterpret_cast<float*>(stream), frames);
  }
}

}  // namespace fw::render
