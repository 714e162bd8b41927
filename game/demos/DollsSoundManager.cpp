/*
 * Switches between two music sources, plays effects by number and publishes the latest created
 * manager through Instance. Music is silenced in two independent ways, the mute flag and the
 * volume, so undoing one leaves the other in force. Effects obey isFxMuted alone, checked at the
 * moment a sound is asked for.
 */
#include "game/demos/DollsSoundManager.h"

namespace fw::game {

DollsSoundManager* DollsSoundManager::Instance = nullptr;

FW_REGISTER_COMPONENT(DollsSoundManager)

void DollsSoundManager::Describe(TypeBuilder<DollsSoundManager>& t) {
  t.Field("soundFX", &DollsSoundManager::soundFX)
      .Field("songs", &DollsSoundManager::songs)
      .Field("songMenu", &DollsSoundManager::songMenu)
      .Field("songGame", &DollsSoundManager::songGame)
      .Field("isFxMuted", &DollsSoundManager::isFxMuted)
      .Method("PlayMusic", &DollsSoundManager::PlayMusic)
      .Method("PlaySound", &DollsSoundManager::BindPlaySound)
      .Method("PlaySoundOpenCloseWindow", &DollsSoundManager::PlaySoundOpenCloseWindow)
      .Method("PlaySoundOk", &DollsSoundManager::PlaySoundOk)
      .Method("MuteAllForDanceMode", &DollsSoundManager::MuteAllForDanceMode)
      .Method("Mute", &DollsSoundManager::Mute)
      .Method("SetFxMuted", &DollsSoundManager::BindSetFxMuted);
}

void DollsSoundManager::OnCreate() { Instance = this; }

void DollsSoundManager::OnDestroy() {
  // A newer manager may have taken over Instance; it must stay reachable when the older one goes.
  if (Instance == this) Instance = nullptr;
}

void DollsSoundManager::PlayMusic(bool isGame) {
  AudioSource* play = isGame ? songGame.Get() : songMenu.Get();
  AudioSource* stop = isGame ? songMenu.Get() : songGame.Get();
  if (play) play->Play();
  if (stop) stop->Stop();
}

void DollsSoundManager::PlaySound(SoundType type) {
  if (isFxMuted) return;
  const auto index = static_cast<std::size_t>(type);
  // A negative number from a bound call turns into a huge size_t, so this one upper bound rejects
  // it too.
  if (index < soundFX.size() && soundFX[index]) soundFX[index]->Play();
}

void DollsSoundManager::MuteAllForDanceMode(bool f) {
  if (songMenu) songMenu->mute = f;
  if (songGame) songGame->mute = f;
}

void DollsSoundManager::Mute(bool isMute) {
  // Unmuting sets full volume, not the level the source had before.
  const float volume = isMute ? 0.0f : 1.0f;
  if (songMenu) songMenu->volume = volume;
  if (songGame) songGame->volume = volume;
}

}  // namespace fw::game
