// Renders a SynthDescription into a mono clip, deterministically (noise is seeded per layer).
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SynthDescription.h"

namespace fw {

class Synthesizer {
 public:
  // The clip has round(duration × sampleRate) frames; samples are clamped to [-1, 1].
  static std::shared_ptr<AudioClip> Render(const SynthDescription& sound);

  // Level of `envelope` at `t` seconds into a layer of `duration` seconds (0..1). The release ends
  // with the layer and starts from whatever level the attack/decay had reached by then.
  static double EnvelopeAt(const SynthEnvelope& envelope, double duration, double t);
};

}  // namespace fw
