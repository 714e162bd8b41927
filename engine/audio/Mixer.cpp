/*
 * Mixes clips through a table of voice slots. Play claims a free slot and returns its index with
 * the slot's generation; later calls resolve that handle through Find, which rejects stale ones.
 * Mix or Advance moves positions through Step, which marks a finished voice Ended, and
 * CollectLocked later frees the slot. Public calls take the mutex themselves and it is not
 * recursive, so Find, Step, RenderVoice and CollectLocked expect it to be held already.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace fw {
namespace {

// Samples below the knee pass unchanged; above it they bend smoothly towards ±1, so a few
// overlapping one-shots get louder without the harsh edge of hard clipping.
constexpr float kSoftClipKnee = 0.8f;

// At the knee the curve has value 0.8 and slope 1, so the join is smooth. An input of 1.0 becomes
// 0.8 + 0.2 × tanh(1), about 0.95, and larger sums approach 1 without passing it.
float SoftClip(float x) {
  float magnitude = std::abs(x);
  if (magnitude <= kSoftClipKnee) return x;
  const float headroom = 1.0f - kSoftClipKnee;
  float bent = kSoftClipKnee + headroom * std::tanh((magnitude - kSoftClipKnee) / headroom);
  return std::copysign(bent, x);
}

}  // namespace

Mixer::Mixer(int deviceRate, int maxVoices)
    : deviceRate_(deviceRate > 0 ? deviceRate : AudioClip::kDefaultFrequency), maxVoices_(std::max(1, maxVoices)) {
  // Where NDEBUG removes the assert, a bad rate has already fallen back to the default, so
  // deviceRate_ stays positive for the divisions in Mix and RenderVoice.
  assert(deviceRate > 0 && "Mixer: device rate must be positive");
  voices_.reserve(static_cast<size_t>(std::min(maxVoices_, 32)));
}

int Mixer::DeviceRate() const {
  std::lock_guard lock(mutex_);
  return deviceRate_;
}

void Mixer::SetDeviceRate(int rate) {
  if (rate <= 0) {
    Log::Error("Mixer::SetDeviceRate: rate " + std::to_string(rate) + " Hz is not positive");
    return;
  }
  std::lock_guard lock(mutex_);
  deviceRate_ = rate;
}

// An ended but uncollected voice still has a matching generation, so the state is checked too. The
// pointer is valid only under the lock, since Play may grow voices_ and move the slots.
Mixer::Voice* Mixer::Find(VoiceHandle voice) {
  if (voice.IsNull() || voice.index >= voices_.size()) return nullptr;
  Voice& v = voices_[voice.index];
  if (v.generation != voice.generation) return nullptr;
  return v.state == VoiceState::Playing || v.state == VoiceState::Paused ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceHandle voice) const { return const_cast<Mixer*>(this)->Find(voice); }

void Mixer::CollectLocked(std::vector<AudioClipPtr>& graveyard) {
  for (Voice& v : voices_) {
    if (v.state != VoiceState::Ended) continue;
    graveyard.push_back(std::move(v.clip));
    v.clip.reset();
    v.state = VoiceState::Free;
    // Raising the generation makes handles to the old voice stale: once slot 3 goes from 5 to 6,
    // the handle {3, 5} no longer matches.
    if (++v.generation == 0) v.generation = 1;  // 0 is the null handle's generation
  }
}

VoiceHandle Mixer::Play(AudioClipPtr clip, const VoiceParams& params) {
  if (!clip || clip->Samples() == 0) {
    Log::Warning(clip ? "Mixer::Play: clip '" + clip->Name() + "' has no samples" : "Mixer::Play: no clip");
    return {};
  }
  // Declared before the lock, so it is destroyed after the unlock and clip references are dropped
  // outside the mutex.
  std::vector<AudioClipPtr> graveyard;
  std::lock_guard lock(mutex_);
  // Voices that ended since the last Collect give back their slots first, so they do not count as
  // busy below.
  CollectLocked(graveyard);
  size_t index = 0;
  while (index < voices_.size() && voices_[index].state != VoiceState::Free) ++index;
  if (index == voices_.size()) {
    if (voices_.size() >= static_cast<size_t>(maxVoices_)) {
      Log::Warning("Mixer::Play: all " + std::to_string(maxVoices_) + " voices are busy; '" + clip->Name() +
                   "' is not played");
      return {};
    }
    voices_.emplace_back();
  }
  Voice& v = voices_[index];
  v.params = params;
  v.params.volume = std::clamp(params.volume, 0.0f, 1.0f);
  v.params.pitch = std::max(params.pitch, 0.0f);
  v.params.pan = std::clamp(params.pan, -1.0f, 1.0f);
  // Seconds become clip frames: 1.5 s at 44100 Hz is 66150. A start past the end lands on the
  // length, and the voice then ends, or wraps if looping, at its first step. This must run before
  // `clip` is moved away.
  v.position = std::clamp(params.startTime * clip->Frequency(), 0.0, static_cast<double>(clip->Samples()));
  v.state = params.paused ? VoiceState::Paused : VoiceState::Playing;
  v.clip = std::move(clip);
  return {static_cast<uint32_t>(index), v.generation};
}

void Mixer::Stop(VoiceHandle voice) {
  // Outlives the lock, as the graveyard does in Play.
  AudioClipPtr released;
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) {
    released = std::move(v->clip);
    v->clip.reset();
    v->state = VoiceState::Free;
    if (++v->generation == 0) v->generation = 1;
  }
}

void Mixer::StopAll() {
  std::vector<AudioClipPtr> graveyard;
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (v.state == VoiceState::Playing || v.state == VoiceState::Paused) v.state = VoiceState::Ended;
  }
  CollectLocked(graveyard);
}

bool Mixer::IsPlaying(VoiceHandle voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  return v && v->state == VoiceState::Playing;
}

bool Mixer::IsPaused(VoiceHandle voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  return v && v->state == VoiceState::Paused;
}

bool Mixer::IsAlive(VoiceHandle voice) const {
  std::lock_guard lock(mutex_);
  return Find(voice) != nullptr;
}

void Mixer::SetPaused(VoiceHandle voice, bool paused) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->state = paused ? VoiceState::Paused : VoiceState::Playing;
}

void Mixer::SetVolume(VoiceHandle voice, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->params.volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::SetPitch(VoiceHandle voice, float pitch) {
  if (pitch < 0.0f) Log::Warning("Mixer::SetPitch: backwards playback is not supported; pitch held at 0");
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->params.pitch = std::max(pitch, 0.0f);
}

void Mixer::SetPan(VoiceHandle voice, float pan) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->params.pan = std::clamp(pan, -1.0f, 1.0f);
}

void Mixer::SetLoop(VoiceHandle voice, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->params.loop = loop;
}

void Mixer::SetMute(VoiceHandle voice, bool mute) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->params.mute = mute;
}

void Mixer::Configure(VoiceHandle voice, const VoiceParams& params) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) {
    v->params.volume = std::clamp(params.volume, 0.0f, 1.0f);
    v->params.pitch = std::max(params.pitch, 0.0f);
    v->params.pan = std::clamp(params.pan, -1.0f, 1.0f);
    v->params.loop = params.loop;
    v->params.mute = params.mute;
  }
}

double Mixer::GetTime(VoiceHandle voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  return v ? v->position / v->clip->Frequency() : 0.0;
}

void Mixer::SetTime(VoiceHandle voice, double seconds) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) {
    v->position = std::clamp(seconds * v->clip->Frequency(), 0.0, static_cast<double>(v->clip->Samples()));
  }
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::MasterVolume() const {
  std::lock_guard lock(mutex_);
  return masterVolume_;
}

void Mixer::SetMasterMute(bool mute) {
  std::lock_guard lock(mutex_);
  masterMute_ = mute;
}

bool Mixer::MasterMute() const {
  std::lock_guard lock(mutex_);
  return masterMute_;
}

void Mixer::SetPaused(bool paused) {
  std::lock_guard lock(mutex_);
  // Voice states stay untouched, so voices paused one by one remain paused when the mixer resumes.
  paused_ = paused;
}

bool Mixer::Paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

bool Mixer::Step(Voice& voice, double frames) {
  const double length = voice.clip->Samples();
  voice.position += frames;
  if (voice.position < length) return true;
  if (voice.params.loop) {
    // fmod copes with steps longer than the clip: with 100 frames, 98 + 205 = 303 wraps to 3. The
    // length is above 0 because Play refuses empty clips.
    voice.position = std::fmod(voice.position, length);
    return true;
  }
  voice.position = length;
  voice.state = VoiceState::Ended;
  return false;
}

void Mixer::RenderVoice(Voice& voice, float* out, int frames, float gain) const {
  const AudioClip& clip = *voice.clip;
  const int length = clip.Samples();
  const bool stereo = clip.Channels() == 2;
  // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device moves 0.5, so
  // each sample spans two output frames.
  const double step = voice.params.pitch * clip.Frequency() / deviceRate_;
  // Balance rather than constant-power panning: centre leaves the clip at its recorded level.
  const float pan = voice.params.pan;
  // A pan of 0.5 halves the left side and leaves the right at full gain.
  const float left = gain * voice.params.volume * (pan > 0.0f ? 1.0f - pan : 1.0f);
  const float right = gain * voice.params.volume * (pan < 0.0f ? 1.0f + pan : 1.0f);
  for (int f = 0; f < frames; ++f) {
    // The position can equal the length after a seek to the end, so the index is held at the last
    // sample.
    const int i = std::min(static_cast<int>(voice.position), length - 1);
    // Linear interpolation: position 10.25 takes three quarters of sample 10 and a quarter of
    // sample 11.
    const float frac = static_cast<float>(voice.position - i);
    // The sample after the last is the first for a loop; a one-shot holds its last sample.
    const int next = i + 1 < length ? i + 1 : (voice.params.loop ? 0 : i);
    if (stereo) {
      out[2 * f] += left * (clip.Sample(i, 0) + (clip.Sample(next, 0) - clip.Sample(i, 0)) * frac);
      out[2 * f + 1] += right * (clip.Sample(i, 1) + (clip.Sample(next, 1) - clip.Sample(i, 1)) * frac);
    } else {
      const float s = clip.Sample(i, 0) + (clip.Sample(next, 0) - clip.Sample(i, 0)) * frac;
      out[2 * f] += left * s;
      out[2 * f + 1] += right * s;
    }
    if (!Step(voice, step)) return;
  }
}

void Mixer::Mix(float* out, int frames) {
  if (!out || frames <= 0) return;
  // Cleared before the pause check, so a paused mixer outputs silence instead of old buffer
  // contents. RenderVoice only adds to the buffer.
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  std::lock_guard lock(mutex_);
  if (paused_) return;
  const float gain = masterMute_ ? 0.0f : masterVolume_;
  for (Voice& v : voices_) {
    if (v.state != VoiceState::Playing) continue;
    if (gain == 0.0f || v.params.mute || v.params.volume == 0.0f) {
      // Silent voices still move so that they end, loop and report positions on time.
      Step(v, frames * (v.params.pitch * v.clip->Frequency() / deviceRate_));
    } else {
      RenderVoice(v, out, frames, gain);
    }
  }
  // Clipping works on the finished sum; done per voice it could not bound the total.
  for (int i = 0; i < 2 * frames; ++i) out[i] = SoftClip(out[i]);
}

void Mixer::Advance(double seconds) {
  if (seconds <= 0.0) return;
  std::lock_guard lock(mutex_);
  if (paused_) return;
  for (Voice& v : voices_) {
    // The device rate plays no part: 0.01 s at pitch 2 and 44100 Hz is 882 clip frames.
    if (v.state == VoiceState::Playing) Step(v, seconds * v.params.pitch * v.clip->Frequency());
  }
}

void Mixer::Collect() {
  std::vector<AudioClipPtr> graveyard;
  std::lock_guard lock(mutex_);
  CollectLocked(graveyard);
}

int Mixer::ActiveVoiceCount() const {
  std::lock_guard lock(mutex_);
  // Ended voices waiting for Collect are not counted, though their slots are still taken.
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) {
    return v.state == VoiceState::Playing || v.state == VoiceState::Paused;
  }));
}

}  // namespace fw
