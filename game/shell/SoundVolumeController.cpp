/*
 * Keeps two separate stored switches, sound and music, and shows each on its own sprite and
 * button. Sound works through the global listener volume, music through the mute flag of each
 * source in musicSources. Clicks flip a flag, store it and call the matching apply method.
 * ApplyStoredSound is static, so SoundManager and SoundPlayer can set the volume before this
 * component exists.
 */
#include "game/shell/SoundVolumeController.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSprite.h"
#include "game/services/AnalyticsEventer.h"
#include "game/shell/Widgets.h"

namespace fw::game {
namespace {
// Drops the subscribers when statics are reset, so handlers from before the reset are not called.
const bool kReset = (Engine::RegisterStaticReset([] { SoundVolumeController::OnMusicChange.Clear(); }), true);
}

void SoundVolumeController::Describe(TypeBuilder<SoundVolumeController>& t) {
  t.Field("isOn", &SoundVolumeController::isOn)
      .Field("spr", &SoundVolumeController::spr)
      .Field("btn", &SoundVolumeController::btn)
      .Field("spriteOn", &SoundVolumeController::spriteOn)
      .Field("spriteOff", &SoundVolumeController::spriteOff)
      .Field("isOnMusic", &SoundVolumeController::isOnMusic)
      .Field("sprMusic", &SoundVolumeController::sprMusic)
      .Field("btnMusic", &SoundVolumeController::btnMusic)
      .Field("spriteOnMusic", &SoundVolumeController::spriteOnMusic)
      .Field("spriteOffMusic", &SoundVolumeController::spriteOffMusic)
      .Field("musicSources", &SoundVolumeController::musicSources)
      .Method("OnClick", &SoundVolumeController::OnClick)
      .Method("PublicOnClick", &SoundVolumeController::PublicOnClick)
      .Method("Apply", &SoundVolumeController::Apply)
      .Method("PublicOnClickMusic", &SoundVolumeController::PublicOnClickMusic)
      .Method("ApplyMusic", &SoundVolumeController::ApplyMusic);
}
FW_REGISTER_COMPONENT(SoundVolumeController)

bool SoundVolumeController::StoredSoundOn() { return Prefs::GetInt(kSoundKey, 1) == 1; }

bool SoundVolumeController::StoredMusicOn() { return Prefs::GetInt(kMusicKey, 1) == 1; }

void SoundVolumeController::ApplyStoredSound() { AudioListener::volume = StoredSoundOn() ? 1.0f : 0.0f; }

// Both flags are read before either apply method runs, since those work from the fields and not
// from Prefs.
void SoundVolumeController::OnStart() {
  isOn = StoredSoundOn();
  isOnMusic = StoredMusicOn();
  // Applied at once: a player who switched sound off expects silence from the first frame.
  Apply();
  ApplyMusic();
}

void SoundVolumeController::OnClick() {
  isOn = !isOn;
  Prefs::SetInt(kSoundKey, isOn ? 1 : 0);
  Apply();
}

void SoundVolumeController::PublicOnClick() {
  OnClick();
  // Reads isOn after the flip, so the log carries the new state.
  AnalyticsEventer::AddLog(isOn ? "Sound On" : "Sound Off");
}

void SoundVolumeController::Apply() {
  // The listener volume covers music too: with sound off and music on, the music sources are
  // unmuted but still not heard.
  AudioListener::volume = isOn ? 1.0f : 0.0f;
  widgets::SetSprite(spr, isOn ? spriteOn : spriteOff);
  widgets::SetNormalSprite(btn, isOn ? spriteOn : spriteOff);
}

void SoundVolumeController::PublicOnClickMusic() {
  isOnMusic = !isOnMusic;
  Prefs::SetInt(kMusicKey, isOnMusic ? 1 : 0);
  ApplyMusic();
}

// Muting leaves each source's own volume value untouched, so switching music back on needs nothing
// restored.
void SoundVolumeController::ApplyMusic() {
  widgets::SetSprite(sprMusic, isOnMusic ? spriteOnMusic : spriteOffMusic);
  widgets::SetNormalSprite(btnMusic, isOnMusic ? spriteOnMusic : spriteOffMusic);
  for (const Ref<AudioSource>& source : musicSources)
    if (source) source->mute = !isOnMusic;
  // Comes after the sources are updated, and also runs from OnStart, so handlers subscribed by
  // then get the stored state without a click.
  OnMusicChange.Invoke(isOnMusic);
}

}  // namespace fw::game
