/*
 * Plays one-shot and looping clips from a library loaded on creation and keyed by clip name. Known
 * checks a requested clip against that library, and playback uses the library's entry, not the
 * caller's. One-shots get their own child object; loops use either the shared loopSoundSource or
 * one child object per postfix, tracked in loopObjectsList. A delayed loop waits in a single slot
 * that OnUpdate counts down.
 */
#include "game/shell/SoundPlayer.h"

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/shell/SoundVolumeController.h"

namespace fw::game {
namespace {
const bool kReset = (Engine::RegisterStaticReset([] { SoundPlayer::Instance = {}; }), true);
}

void SoundPlayer::Describe(TypeBuilder<SoundPlayer>& t) {
  t.Field("loopSoundSource", &SoundPlayer::loopSoundSource)
      .Field("sources", &SoundPlayer::sources)
      .Field("delayedLoopPlay", &SoundPlayer::delayedLoopPlay)
      .Field("delayedLoopClip", &SoundPlayer::delayedLoopClip)
      .Field("canStop", &SoundPlayer::canStop)
      .Field("soundsFolder", &SoundPlayer::soundsFolder)
      .Method("StopLoopSound", &SoundPlayer::StopLoopSound)
      .Method("StopDelayedSound", &SoundPlayer::StopDelayedSound)
      .Method("MuteSounds", &SoundPlayer::MuteSounds)
      .Method("SetLoopPitch", &SoundPlayer::SetLoopPitch)
      .Method("SetLoopVolume", &SoundPlayer::SetLoopVolume);
}
FW_REGISTER_COMPONENT(SoundPlayer)

void SoundPlayer::OnCreate() {
  Instance = this;
  SoundVolumeController::ApplyStoredSound();
  // Two clips with the same name share one key, so the one loaded last stays.
  for (const Asset<AudioClip>& clip : AudioClips::LoadAll(soundsFolder)) sounds[clip->Name()] = clip;
  if (sounds.empty()) Log::Warning("Can't find sounds in dir _assets/Resources/Sounds_!");
}

// Matches by name only. The returned pointer leads into the sounds map and stays valid as long as
// that entry is not erased.
const Asset<AudioClip>* SoundPlayer::Known(const Asset<AudioClip>& clip) const {
  if (!clip) {
    Log::Warning("Audioclip not attached to script");
    return nullptr;
  }
  auto it = sounds.find(clip->Name());
  if (it == sounds.end()) {
    Log::Warning("Can't find audioclip with name : " + clip->Name());
    return nullptr;
  }
  return &it->second;
}

AudioSource* SoundPlayer::PlaySound(const Asset<AudioClip>& clip, float volume) {
  const Asset<AudioClip>* known = Known(clip);
  if (!known) return nullptr;
  GameObject* shot = CreateGameObject("OneShotObject_" + (*known)->Name(), gameObject());
  auto* source = shot->AddComponent<AudioSource>();
  // Playback is left to the explicit Play below, once the volume and clip are set.
  source->playOnAwake = false;
  source->volume = volume;
  source->clip = *known;
  source->Play();
  // The returned source belongs to this object and goes with it, so a caller must not keep the raw
  // pointer beyond the clip's length.
  Destroy(shot, static_cast<float>((*known)->Length()));
  return source;
}

AudioSource* SoundPlayer::PlaySound(const std::string& clipName, float volume) {
  auto it = sounds.find(clipName);
  if (it == sounds.end()) {
    Log::Warning("Can't find audioclip with name : " + clipName);
    return nullptr;
  }
  return PlaySound(it->second, volume);
}

void SoundPlayer::PlayLoopSound(const Asset<AudioClip>& clip, float delay, const std::string& postfix) {
  const Asset<AudioClip>* known = Known(clip);
  if (!known) return;
  // Only records the request. There is one slot, so a second delayed loop replaces a first that is
  // still waiting.
  if (delay != 0) {
    delayedLoopClip = clip;
    delayedLoopPlay = delay;
    canStop = true;
    return;
  }
  if (postfix.empty()) {
    AudioSource* source = loopSoundSource.Get();
    // A source that is already playing is left as it is: to change the shared loop, call
    // StopLoopSound with an empty postfix first.
    if (source && !source->isPlaying()) {
      source->clip = *known;
      source->loop = true;
      source->Play();
    }
    return;
  }
  // One object per postfix: a second loop under the same postfix replaces the first, which would
  // otherwise play on with nothing left to stop it.
  StopLoopSound(postfix);
  GameObject* loopObject = CreateGameObject("LoopSoundObject_" + postfix, gameObject());
  auto* source = loopObject->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = *known;
  source->loop = true;
  source->Play();
  // This entry is how StopLoopSound and SetLoopVolume find the loop again.
  loopObjectsList[postfix] = loopObject;
}

// Counts the delay in frame time. With a delay of 0.05 s and frames of 0.016 s the rest goes
// 0.034, 0.018, 0.002, -0.014, so the loop starts on the fourth frame.
void SoundPlayer::OnUpdate() {
  if (delayedLoopPlay <= 0 || !canStop) return;
  delayedLoopPlay -= Time::deltaTime();
  if (delayedLoopPlay <= 0) {
    delayedLoopPlay = 0;
    // Passing a delay of 0 takes the immediate branch; any other value would queue the loop again.
    PlayLoopSound(delayedLoopClip, 0, "");
  }
}

void SoundPlayer::CancelDelayedLoop() {
  canStop = false;
  delayedLoopPlay = 0;
  delayedLoopClip = {};
}

void SoundPlayer::StopLoopSound(const std::string& postfix) {
  if (postfix.empty()) {
    if (AudioSource* source = loopSoundSource.Get()) {
      source->Stop();
      source->loop = false;
      source->clip = {};
    }
    // Without this, a loop still waiting for its delay would start after the caller had asked for
    // silence.
    if (canStop) CancelDelayedLoop();
    return;
  }
  auto it = loopObjectsList.find(postfix);
  if (it == loopObjectsList.end()) return;
  if (GameObject* loopObject = it->second.Get()) {
    // Silent at once: the object itself goes at the end of the frame.
    if (auto* source = loopObject->GetComponent<AudioSource>()) source->Stop();
    Destroy(loopObject);
  }
  // Erased even if the object is already gone, so no dead entry stays under this postfix.
  loopObjectsList.erase(it);
}

void SoundPlayer::StopDelayedSound() {
  if (canStop) CancelDelayedLoop();
}

// Reaches only the sources listed in this field; one-shots and postfix loops created here are not
// added to it.
void SoundPlayer::MuteSounds(bool flag) {
  for (const Ref<AudioSource>& source : sources)
    if (source) source->mute = flag;
}

// Affects the shared loop only, whereas SetLoopVolume also reaches the postfix loops.
void SoundPlayer::SetLoopPitch(float value) {
  if (AudioSource* source = loopSoundSource.Get()) source->pitch = value;
}

void SoundPlayer::SetLoopVolume(float value) {
  if (AudioSource* source = loopSoundSource.Get()) source->volume = value;
  for (const auto& [postfix, loopObject] : loopObjectsList) {
    // The object may have been destroyed elsewhere while its entry remained.
    if (!loopObject) continue;
    if (auto* source = loopObject->GetComponent<AudioSource>()) source->volume = value;
  }
}

}  // namespace fw::game
