/*
 * Moves the source's volume a little each frame according to the clip's playback position, and
 * handles the music toggle through the mute flag alone, so switching music off leaves the fade
 * running. The stored setting is applied at creation, and later changes arrive by event while the
 * component is enabled.
 */
#include "game/shell/GameSoundMixer.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/shell/SoundVolumeController.h"

namespace fw::game {
namespace {
constexpr float kFadeSeconds = 5.0f;
// Longer than the fade itself, so a rise that begins up to 5 s into the clip can still finish.
constexpr float kFadeInWindow = 10.0f;
}  // namespace

void GameSoundMixer::Describe(TypeBuilder<GameSoundMixer>& t) {
  t.Field("audioSource", &GameSoundMixer::audioSource)
      .Field("maxVolume", &GameSoundMixer::maxVolume)
      .Method("SetMusicOn", &GameSoundMixer::SetMusicOn);
}
FW_REGISTER_COMPONENT(GameSoundMixer)

void GameSoundMixer::OnCreate() { SetMusicOn(SoundVolumeController::StoredMusicOn()); }

void GameSoundMixer::OnEnable() { SoundVolumeController::OnMusicChange.Add(this, &GameSoundMixer::SetMusicOn); }

void GameSoundMixer::OnDisable() { SoundVolumeController::OnMusicChange.Remove(this, &GameSoundMixer::SetMusicOn); }

void GameSoundMixer::SetMusicOn(bool on) {
  if (AudioSource* source = audioSource.Get()) source->mute = !on;
}

void GameSoundMixer::OnUpdate() {
  AudioSource* source = audioSource.Get();
  if (!source || !source->clip) return;
  const float position = source->time();
  const float length = static_cast<float>(source->clip->Length());
  // A full fade takes 5 s at any frame rate: 0.9 with a 0.02 s frame gives 0.0036 a frame.
  const float step = maxVolume * Time::deltaTime() / kFadeSeconds;
  // Both rules every frame, in this order: clips shorter than 15 s may meet both in one frame.
  if (position <= kFadeInWindow && source->volume < maxVolume) source->volume += step;
  if (position >= length - kFadeSeconds && source->volume > 0) source->volume -= step;
  source->volume = std::clamp(source->volume, 0.0f, 1.0f);
}

}  // namespace fw::game
