/*
 * Gives the rest of the game one place to find its shared sound sources. Creation publishes the
 * component through Instance and applies the stored sound setting; callers then pick a source
 * field and hand it to the static Play.
 */
#include "game/shell/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/shell/SoundVolumeController.h"

namespace fw::game {
namespace {
// Clears Instance when the engine resets its statics, so no reference to an old manager is kept.
const bool kReset = (Engine::RegisterStaticReset([] { SoundManager::Instance = {}; }), true);
}

void SoundManager::Describe(TypeBuilder<SoundManager>& t) {
  t.Field("soundBomb", &SoundManager::soundBomb)
      .Field("soundBoss1_1", &SoundManager::soundBoss1_1)
      .Field("soundBoss1_2", &SoundManager::soundBoss1_2)
      .Field("soundClick", &SoundManager::soundClick)
      .Field("soundTowerCrack", &SoundManager::soundTowerCrack)
      .Field("soundGetCrystall", &SoundManager::soundGetCrystall)
      .Field("soundWasteCrystall", &SoundManager::soundWasteCrystall)
      .Field("soundOpenChest", &SoundManager::soundOpenChest)
      .Field("soundGun", &SoundManager::soundGun)
      .Field("soundWin", &SoundManager::soundWin)
      .Field("soundLose", &SoundManager::soundLose)
      .Field("soundNot", &SoundManager::soundNot)
      .Field("soundNewFlag", &SoundManager::soundNewFlag)
      .Field("soundDeath", &SoundManager::soundDeath)
      .Field("soundHit", &SoundManager::soundHit)
      .Field("soundJapan", &SoundManager::soundJapan)
      .Field("soundFlash", &SoundManager::soundFlash)
      .Field("soundSmith", &SoundManager::soundSmith)
      .Field("soundResurrect", &SoundManager::soundResurrect)
      .Field("soundsDeath", &SoundManager::soundsDeath)
      .Method("RandomDeath", &SoundManager::RandomDeath);
}
FW_REGISTER_COMPONENT(SoundManager)

void SoundManager::OnCreate() {
  Instance = this;
  // The stored sound setting holds from the first frame, settings panel open or not.
  SoundVolumeController::ApplyStoredSound();
}

// Accepts null so that callers can pass Get() of a field nobody has set.
void SoundManager::Play(AudioSource* source) {
  if (source) source->Play();
}

void SoundManager::RandomDeath() {
  // An empty list would leave no valid index to draw.
  if (soundsDeath.empty()) return;
  // Relies on the integer Range leaving out its upper bound: three entries ask for Range(0, 3) and
  // give index 0, 1 or 2.
  Play(soundsDeath[static_cast<std::size_t>(Random::Range(0, static_cast<int>(soundsDeath.size())))]);
}

}  // namespace fw::game
