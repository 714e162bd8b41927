// Microphone loudness: records from the first (or the named) microphone into a looping clip while
// enabled, and every frame measures the peak power (largest squared sample) of the last
// `_sampleWindow` samples before the write position into the static MicLoudness.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class MicInput : public Component {
 public:
  FW_COMPONENT(MicInput)
  static void Describe(TypeBuilder<MicInput>& t);

  static float MicLoudness;

  bool iosFix = true;
  std::string _device;
  std::shared_ptr<AudioClip> _clipRecord;
  int _sampleWindow = 128;
  bool _isInitialized = false;
  // Length of the looping recording. A scene may ask for less than the usual 999 s (44 million
  // samples, 176 MB, held for as long as the meter runs).
  int recordSeconds = 999;

  void InitMic();
  void StopMicrophone();
  float LevelMax();
  // The peak power of a window of samples: the largest square.
  static float PeakPower(std::span<const float> samples);

  void OnEnable() override;
  void OnUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace fw::game
