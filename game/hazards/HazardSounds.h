// The hazards' one-line calls into the shared sounds: a SoundManager source by field, skipped when
// the scene has no sound manager or the source is not set.
#pragma once

#include "engine/audio/AudioSource.h"
#include "game/shell/SoundManager.h"

namespace fw::game::hazards {

inline void PlaySound(Ref<AudioSource> SoundManager::*source) {
  if (SoundManager* sm = SoundManager::Instance) SoundManager::Play((sm->*source).Get());
}

}  // namespace fw::game::hazards
