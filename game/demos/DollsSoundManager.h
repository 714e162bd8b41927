// The menu/game music and the effect sounds of a mini game: one music source plays at a time, effects
// play unless muted, and dance mode mutes both music sources. Instance is the last one created.
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class DollsSoundManager : public Component {
 public:
  FW_COMPONENT(DollsSoundManager)
  static void Describe(TypeBuilder<DollsSoundManager>& t);

  enum class SoundType {
    Click = 0,
    ShowHideWindow = 1,
    GetButtons = 2,
    Buy = 3,
    Camera = 4,
    Ok = 5,
    RewardShowGet = 6,
    WinMiniGame = 7,
    LoseMiniGame = 8,
    NewAuctionAppear = 9,
    MainMenu12Buttons = 10,
    PaintBrush = 11,
    DanceError = 12
  };

  static DollsSoundManager* Instance;

  std::vector<Ref<AudioSource>> soundFX;  // by SoundType
  std::vector<Ref<AudioSource>> songs;
  Ref<AudioSource> songMenu;
  Ref<AudioSource> songGame;
  bool isFxMuted = false;

  void PlayMusic(bool isGame);
  void PlaySound(SoundType type);
  void PlaySoundOpenCloseWindow() { PlaySound(SoundType::ShowHideWindow); }
  void PlaySoundOk() { PlaySound(SoundType::Ok); }
  void MuteAllForDanceMode(bool f);
  void Mute(bool isMute);

  void OnCreate() override;
  void OnStart() override { PlayMusic(false); }
  void OnDestroy() override;

 private:
  void BindPlaySound(int type) { PlaySound(static_cast<SoundType>(type)); }
  void BindSetFxMuted(bool muted) { isFxMuted = muted; }
};

}  // namespace fw::game
