// The singleton pattern of the game's components: the first live instance claims the static
// Instance; a later duplicate (for example from a scene loaded again while the first survives scene
// loads) destroys its own object at the end of the frame.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace fw {

// Returns true when `self` is now the instance. With `surviveSceneLoads`, the winner's root object is
// moved to the scene that survives loads.
template <class T>
bool ClaimSingleton(T* self, Ref<T>& instance, bool surviveSceneLoads) {
  if (instance && instance.Get() != self) {
    Destroy(self->gameObject());
    return false;
  }
  instance = self;
  if (surviveSceneLoads) DontDestroyOnLoad(self->gameObject());
  return true;
}

}  // namespace fw
