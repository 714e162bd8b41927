/*
 * Turns a component's plain fields into mixer voices. Play and PlayOneShot start voices and keep
 * their handles; Sync, run each frame by the AudioSystem, pushes the current fields to those
 * voices and forgets the ones that have ended. paused_, pendingTime_ and voiceClip_ carry state
 * for the main voice alone, not for one-shots.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace fw {

namespace {
// Clip fields in scene files resolve through Resources, so the loader must exist before any scene
// that names this component is read.
[[maybe_unused]] const bool kLoaderRegistered = (AudioClips::RegisterLoader(), true);
}  // namespace

FW_REGISTER_COMPONENT(AudioSource)

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("panStereo", &AudioSource::panStereo)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause);
}

// The source volume is clamped but the scale is only floored at 0, so 0.5 with a scale of 3 gives
// 1.5, which the mixer cuts to 1. `paused` and `startTime` keep their defaults here.
VoiceParams AudioSource::Params(float volumeScale) const {
  VoiceParams p;
  p.volume = std::clamp(volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f);
  p.pitch = pitch;
  p.pan = panStereo;
  p.loop = loop;
  p.mute = mute;
  return p;
}

void AudioSource::Play() {
  AudioSystem* audio = AudioSystem::Of();
  if (!audio) return;
  Mixer& mixer = audio->mixer();
  // The flag alone is not enough: the voice may have gone since, and then the clip starts afresh.
  if (paused_ && mixer.IsAlive(voice_)) {
    UnPause();
    return;
  }
  // Stopping comes before the enabled and clip checks, so a refused Play still ends the old voice.
  // The mixer ignores a null or stale handle.
  mixer.Stop(voice_);
  voice_ = {};
  voiceClip_.reset();
  paused_ = false;
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source");
    return;
  }
  if (!clip) {
    Log::Warning("AudioSource.Play: no clip on '" + name() + "'");
    return;
  }
  VoiceParams params = Params(1.0f);
  // The stored position serves one start: after SetTime(2) this Play begins at 2 s and the next at
  // 0.
  params.startTime = pendingTime_;
  pendingTime_ = 0.0;
  voice_ = mixer.Play(clip.shared(), params);
  voiceClip_ = clip.shared();
  Trace::Emit("sound", {{"clip", clip->Name()}});
}

void AudioSource::Stop() {
  pendingTime_ = 0.0;
  paused_ = false;
  voiceClip_.reset();
  AudioSystem* audio = AudioSystem::Of();
  if (!audio) return;
  audio->mixer().Stop(voice_);
  for (const OneShot& shot : oneShots_) audio->mixer().Stop(shot.voice);
  voice_ = {};
  oneShots_.clear();
}

void AudioSource::Pause() {
  AudioSystem* audio = AudioSystem::Of();
  if (!audio) return;
  Mixer& mixer = audio->mixer();
  // Only a live main voice sets the flag; pausing one-shots alone leaves Play free to start
  // `clip`.
  if (mixer.IsAlive(voice_)) paused_ = true;
  mixer.SetPaused(voice_, true);
  for (const OneShot& shot : oneShots_) mixer.SetPaused(shot.voice, true);
}

void AudioSource::UnPause() {
  AudioSystem* audio = AudioSystem::Of();
  if (!audio) return;
  Mixer& mixer = audio->mixer();
  paused_ = false;
  mixer.SetPaused(voice_, false);
  for (const OneShot& shot : oneShots_) mixer.SetPaused(shot.voice, false);
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning("PlayOneShot was called with a null audio clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source");
    return;
  }
  AudioSystem* audio = AudioSystem::Of();
  if (!audio) return;
  Mixer& mixer = audio->mixer();
  std::erase_if(oneShots_, [&](const OneShot& shot) { return !mixer.IsAlive(shot.voice); });
  VoiceParams params = Params(volumeScale);
  // A looping source must not make its one-shots loop, as they would then never reach an end by
  // themselves.
  params.loop = false;
  VoiceHandle voice = mixer.Play(oneShot.shared(), params);
  // The scale is kept because Sync recomputes the volume from the fields each frame.
  if (!voice.IsNull()) oneShots_.push_back({voice, volumeScale});
  Trace::Emit("sound", {{"clip", oneShot->Name()}});
}

// Looks at voice states only, so pausing the whole mixer through AudioListener::pause does not
// make this false.
bool AudioSource::isPlaying() const {
  AudioSystem* audio = AudioSystem::Of();
  if (!audio) return false;
  const Mixer& mixer = audio->mixer();
  if (mixer.IsPlaying(voice_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return mixer.IsPlaying(s.voice); });
}

float AudioSource::time() const {
  AudioSystem* audio = AudioSystem::Of();
  if (audio && audio->mixer().IsAlive(voice_)) return static_cast<float>(audio->mixer().GetTime(voice_));
  return static_cast<float>(pendingTime_);
}

void AudioSource::SetTime(float seconds) {
  seconds = std::max(seconds, 0.0f);
  AudioSystem* audio = AudioSystem::Of();
  if (audio && audio->mixer().IsAlive(voice_)) {
    audio->mixer().SetTime(voice_, seconds);
  } else {
    pendingTime_ = seconds;
  }
}

void AudioSource::Sync(Mixer& mixer) {
  // A silent source (most of them, most frames) has nothing to look up under the mixer's lock.
  if (voice_.IsNull() && !voiceClip_ && !paused_ && oneShots_.empty()) return;
  if (mixer.IsAlive(voice_)) {
    if (clip.shared() != voiceClip_) {
      // A new clip replaces the one playing, which stops.
      mixer.Stop(voice_);
    } else {
      mixer.Configure(voice_, Params(1.0f));
    }
  }
  // Checked again because the branch above may just have stopped the voice; one that reached its
  // end since the last frame is cleared here too.
  if (!mixer.IsAlive(voice_)) {
    voice_ = {};
    voiceClip_.reset();
    paused_ = false;
  }
  std::erase_if(oneShots_, [&](const OneShot& shot) { return !mixer.IsAlive(shot.voice); });
  for (const OneShot& shot : oneShots_) {
    VoiceParams params = Params(shot.volumeScale);
    params.loop = false;
    mixer.Configure(shot.voice, params);
  }
}

void AudioSource::OnCreate() {
  if (AudioSystem* audio = AudioSystem::Of()) audio->Register(this);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

// Stop also clears a stored position, so re-enabling with playOnAwake starts at 0 unless SetTime
// is called while disabled.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  Stop();
  // The AudioSystem keeps raw pointers, so a source has to leave its list before the object is
  // gone.
  if (Engine* engine = Engine::TryGet()) {
    if (AudioSystem* audio = engine->GetSystem<AudioSystem>()) audio->Unregister(this);
  }
}

}  // namespace fw
