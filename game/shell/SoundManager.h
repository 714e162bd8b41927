// The game's shared audio sources, played by field name from every part of the game:
//   if (auto* sm = SoundManager::Instance.Get()) sm->Play(sm->soundWin);
// Playing a source starts it from the beginning (a playing source restarts). The sources and their
// clips are set in the scene (clips under data/sounds/game/).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class AudioSource;
}

namespace fw::game {

class SoundManager : public Component {
 public:
  FW_COMPONENT(SoundManager)

  static inline Ref<SoundManager> Instance;

  Ref<AudioSource> soundBomb;
  Ref<AudioSource> soundBoss1_1;
  Ref<AudioSource> soundBoss1_2;
  Ref<AudioSource> soundClick;
  Ref<AudioSource> soundTowerCrack;
  Ref<AudioSource> soundGetCrystall;
  Ref<AudioSource> soundWasteCrystall;
  Ref<AudioSource> soundOpenChest;
  Ref<AudioSource> soundGun;
  Ref<AudioSource> soundWin;
  Ref<AudioSource> soundLose;
  Ref<AudioSource> soundNot;
  Ref<AudioSource> soundNewFlag;
  Ref<AudioSource> soundDeath;
  Ref<AudioSource> soundHit;
  Ref<AudioSource> soundJapan;
  Ref<AudioSource> soundFlash;
  Ref<AudioSource> soundSmith;
  Ref<AudioSource> soundResurrect;
  std::vector<Ref<AudioSource>> soundsDeath;

  // Starts the source from the beginning; an unset source is skipped.
  static void Play(AudioSource* source);
  // One element of soundsDeath, uniformly at random.
  void RandomDeath();

  void OnCreate() override;
  static void Describe(TypeBuilder<SoundManager>& t);
};

}  // namespace fw::game
