// Plays clips by name: every clip of the "Sounds" resources folder is known by its name, one-shots
// play on short-lived child objects ("OneShotObject_" + name) destroyed after the clip's length, and
// loops play on loopSoundSource (no postfix) or on child objects "LoopSoundObject_" + postfix.
// The "Sounds" folder is data/sounds/game/ (soundsFolder).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class AudioSource;
}

namespace fw::game {

class SoundPlayer : public Component {
 public:
  FW_COMPONENT(SoundPlayer)

  static inline Ref<SoundPlayer> Instance;

  Ref<AudioSource> loopSoundSource;
  std::vector<Ref<AudioSource>> sources;
  std::map<std::string, Asset<AudioClip>> sounds;  // filled on creation
  float delayedLoopPlay = 0;
  Asset<AudioClip> delayedLoopClip;
  bool canStop = false;
  std::map<std::string, Ref<GameObject>> loopObjectsList;
  // The resources folder of the known clips, under the assets folder.
  std::string soundsFolder = "sounds/game";

  // Returns the source playing the one-shot (null when nothing plays).
  AudioSource* PlaySound(const Asset<AudioClip>& clip, float volume = 1.0f);
  AudioSource* PlaySound(const std::string& clipName, float volume = 1.0f);
  void PlayLoopSound(const Asset<AudioClip>& clip, float delay, const std::string& postfix);
  void StopLoopSound(const std::string& postfix);
  void StopDelayedSound();
  void MuteSounds(bool flag);
  void SetLoopPitch(float value);
  void SetLoopVolume(float value);

  void OnCreate() override;
  void OnUpdate() override;
  static void Describe(TypeBuilder<SoundPlayer>& t);

 private:
  const Asset<AudioClip>* Known(const Asset<AudioClip>& clip) const;  // null after the warning
  void CancelDelayedLoop();
};

}  // namespace fw::game
