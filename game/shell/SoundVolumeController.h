// The sound and music toggles of the settings panel. Sound sets the master listener volume (1 on,
// 0 off); music mutes the music sources (every GameSoundMixer's source and any listed here).
// Keys: "SoundVolumeController_isOn", "MusicVolumeController_isOn" (1 on, anything else off,
// default on).
//
// The stored states are applied when the game starts, whether or not the settings panel is ever
// opened: SoundManager and SoundPlayer apply the sound state on creation and every GameSoundMixer
// reads the music state on creation; this component applies both again before its first frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class UiSprite;
class Button;
class AudioSource;
}  // namespace fw

namespace fw::game {

class SoundVolumeController : public Component {
 public:
  FW_COMPONENT(SoundVolumeController)

  static constexpr const char* kSoundKey = "SoundVolumeController_isOn";
  static constexpr const char* kMusicKey = "MusicVolumeController_isOn";

  bool isOn = true;
  Ref<UiSprite> spr;
  Ref<Button> btn;
  std::string spriteOn;  // sprite names
  std::string spriteOff;
  bool isOnMusic = true;
  Ref<UiSprite> sprMusic;
  Ref<Button> btnMusic;
  std::string spriteOnMusic;
  std::string spriteOffMusic;
  // Music sources that no GameSoundMixer drives, muted with the music toggle.
  std::vector<Ref<AudioSource>> musicSources;

  // Raised with the new music state whenever it is applied; GameSoundMixers listen.
  static inline Event<bool> OnMusicChange;

  void OnClick();
  void PublicOnClick();
  void Apply();
  void PublicOnClickMusic();
  void ApplyMusic();

  // The stored states, and the sound state applied to the master listener volume.
  static bool StoredSoundOn();
  static bool StoredMusicOn();
  static void ApplyStoredSound();

  void OnStart() override;
  static void Describe(TypeBuilder<SoundVolumeController>& t);
};

}  // namespace fw::game
