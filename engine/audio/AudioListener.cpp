/*
 * Holds the shared volume and pause settings and registers a static reset that puts both back to
 * their starting values.
 */
#include "engine/audio/AudioListener.h"

#include "engine/core/Engine.h"

namespace fw {

float AudioListener::volume = 1.0f;
bool AudioListener::pause = false;

namespace {
[[maybe_unused]] const bool kResetRegistered = [] {
  Engine::RegisterStaticReset([] {
    AudioListener::volume = 1.0f;
    AudioListener::pause = false;
  });
  return true;
}();
}  // namespace

FW_REGISTER_COMPONENT(AudioListener)

}  // namespace fw
