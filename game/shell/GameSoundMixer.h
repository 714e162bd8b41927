// Fades the music source in over the first 5 s of its clip and out over the last 5 s, and mutes it
// while the music toggle is off (SoundVolumeController).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class AudioSource;
}

namespace fw::game {

class GameSoundMixer : public Component {
 public:
  FW_COMPONENT(GameSoundMixer)

  Ref<AudioSource> audioSource;
  float maxVolume = 0.9f;

  void SetMusicOn(bool on);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  static void Describe(TypeBuilder<GameSoundMixer>& t);
};

}  // namespace fw::game
