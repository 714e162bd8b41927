// The ear of the scene. Audio is 2D here, so the listener carries no per-object behaviour; its
// static master volume and pause apply to everything the AudioSystem mixes.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class AudioListener : public Component {
 public:
  FW_COMPONENT(AudioListener)

  // Master volume 0..1 and pause of all audio; reset to 1 / false when an engine is torn down.
  static float volume;
  static bool pause;
};

}  // namespace fw
