/*
 * Records from an SDL capture device into an AudioClip. SDL's audio thread appends samples to
 * pending_ under the mutex, and GetPosition moves them into the clip through Drain, so the clip
 * fills only as the position is asked for. One device is open at a time: Start closes the previous
 * one first.
 */
#include "engine/render/SdlMicrophone.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "engine/core/Log.h"

namespace fw::render {
namespace {
// Keeps the clip's sample count within an int: 3600 s at the highest accepted rate, 192000 Hz, is
// 691,200,000.
constexpr int kMaxSeconds = 3600;
}

SdlMicrophone::SdlMicrophone() { audioInit_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }

SdlMicrophone::~SdlMicrophone() {
  Close();
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<std::string> SdlMicrophone::Devices() {
  std::vector<std::string> out;
  if (!audioInit_) return out;
  const int n = SDL_GetNumAudioDevices(1);
  for (int i = 0; i < n; ++i) {
    if (const char* name = SDL_GetAudioDeviceName(i, 1)) out.emplace_back(name);
  }
  return out;
}

// Runs on SDL's audio thread, so it touches only pending_, under the lock. At 48000 Hz the limit
// of 65536 samples is about 1.4 s.
void SdlMicrophone::Capture(void* self, std::uint8_t* stream, int bytes) {
  auto* mic = static_cast<SdlMicrophone*>(self);
  const auto count = static_cast<std::size_t>(bytes) / sizeof(float);
  std::lock_guard<std::mutex> lock(mic->mutex_);
  // A main thread that stops asking must not make the buffer grow without end: keep the last
  // second or so.
  const std::size_t limit = 1u << 16;
  if (mic->pending_.size() + count > limit) mic->pending_.clear();
  const std::size_t at = mic->pending_.size();
  mic->pending_.resize(at + count);
  std::memcpy(mic->pending_.data() + at, stream, count * sizeof(float));
}

std::shared_ptr<AudioClip> SdlMicrophone::Start(const std::string& device, bool loop, int lengthSeconds,
                                                int frequency) {
  Close();
  if (!audioInit_) {
    Log::Warning("Microphone: no audio subsystem");
    return nullptr;
  }
  if (lengthSeconds < 1 || lengthSeconds > kMaxSeconds || frequency < 1000 || frequency > 192000) {
    Log::Warning("Microphone: refused a recording of " + std::to_string(lengthSeconds) + " s at " +
                 std::to_string(frequency) + " Hz");
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = frequency;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlMicrophone::Capture;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Passing 0 for the allowed changes makes SDL convert to the requested mono float format, which
  // Capture relies on when it copies raw bytes.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(device.empty() ? nullptr : device.c_str(), 1, &want, &have, 0);
  if (id == 0) {
    Log::Warning("Microphone: cannot open '" + device + "': " + SDL_GetError());
    return nullptr;
  }
  device_ = id;
  name_ = device;
  loop_ = loop;
  written_ = 0;
  clip_ = AudioClip::Create("Microphone", lengthSeconds * have.freq, 1, have.freq);
  // SDL opens devices paused. Capture starts only here, once the clip and the counters are ready.
  SDL_PauseAudioDevice(id, 0);
  Log::Info("Microphone: recording from '" + device + "' at " + std::to_string(have.freq) + " Hz");
  return clip_;
}

void SdlMicrophone::Close() {
  // Closing comes first so that no callback can refill pending_ after it is cleared, and outside
  // the lock because SDL waits for a running callback, which may need that mutex.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.clear();
}

void SdlMicrophone::End(const std::string& device) {
  if (device_ != 0 && (device.empty() || device == name_)) Close();
}

bool SdlMicrophone::IsRecording(const std::string& device) { return device_ != 0 && device == name_; }

// Swaps the backlog out so the lock is held briefly, then copies it in pieces that stop at the
// clip's end. With a length of 48000, written_ at 47000 and 3000 new samples, 1000 go to the end
// and, when looping, 2000 to the start; otherwise the rest is dropped.
void SdlMicrophone::Drain() {
  std::vector<float> samples;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    samples.swap(pending_);
  }
  if (!clip_ || samples.empty()) return;
  const long long length = clip_->Samples();
  std::size_t from = 0;
  while (from < samples.size()) {
    if (!loop_ && written_ >= length) return;
    const long long pos = written_ % length;
    const std::size_t n = std::min<std::size_t>(samples.size() - from, static_cast<std::size_t>(length - pos));
    clip_->SetData(std::span<const float>(samples.data() + from, n), static_cast<int>(pos));
    written_ += static_cast<long long>(n);
    from += n;
  }
}

int SdlMicrophone::GetPosition(const std::string& device) {
  if (!IsRecording(device) || !clip_) return 0;
  Drain();
  return static_cast<int>(written_ % clip_->Samples());
}

}  // namespace fw::render
