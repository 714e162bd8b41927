/*
 * Records from a microphone and turns the newest samples into one loudness value. Enabling starts
 * the recording, each update stores the result of LevelMax in MicLoudness, and disabling or
 * destroying ends the recording. MicLoudness is static, so with several instances the last to
 * update wins, and it keeps its last value once updates stop.
 */
#include "game/demos/MicInput.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Microphone.h"

namespace fw::game {

float MicInput::MicLoudness = 0;

FW_REGISTER_COMPONENT(MicInput)

void MicInput::Describe(TypeBuilder<MicInput>& t) {
  t.Field("iosFix", &MicInput::iosFix)
      .Field("_device", &MicInput::_device)
      .Field("_sampleWindow", &MicInput::_sampleWindow)
      .Field("_isInitialized", &MicInput::_isInitialized)
      .Field("recordSeconds", &MicInput::recordSeconds)
      .Method("InitMic", &MicInput::InitMic)
      .Method("StopMicrophone", &MicInput::StopMicrophone);
}

void MicInput::OnEnable() {
  InitMic();
  _isInitialized = true;
}

void MicInput::InitMic() {
  _clipRecord = AudioClip::Create("MySinusoid", 999, 1, 44100);
  if (_device.empty()) {
    const std::vector<std::string> devices = Microphone::Get().Devices();
    if (devices.empty()) {
      Log::Warning("MicInput: no microphone; the loudness stays 0");
      return;
    }
    // The choice is stored in the field, so a later enable asks for this device again instead of
    // taking the first in the list.
    _device = devices.front();
  }
  if (std::shared_ptr<AudioClip> clip = Microphone::Get().Start(_device, true, recordSeconds, 44100)) {
    _clipRecord = clip;
  } else {
    Log::Warning("MicInput: the microphone '" + _device + "' did not start; the loudness stays 0");
  }
  // iosFix routes audio to the loudspeaker on phones that switch to the earpiece while recording;
  // desktops have nothing to route.
}

// Reached from both OnDisable and OnDestroy, so End can be called again for a device already
// stopped.
void MicInput::StopMicrophone() {
  if (!_device.empty()) Microphone::Get().End(_device);
}

// Squaring makes the sign irrelevant: samples 0.1 and -0.5 give 0.25. An empty window gives 0.
float MicInput::PeakPower(std::span<const float> samples) {
  float levelMax = 0;
  for (float s : samples) levelMax = std::max(levelMax, s * s);
  return levelMax;
}

float MicInput::LevelMax() {
  if (_device.empty() || !_clipRecord || _sampleWindow <= 0) return 0;
  const int position = Microphone::Get().GetPosition(_device);
  // With a window of 128, position 129 reads from sample 0, while 128 would start at -1. The level
  // is therefore 0 until enough samples exist.
  if (position <= _sampleWindow) return 0;
  std::vector<float> window(static_cast<std::size_t>(_sampleWindow));
  if (!_clipRecord->GetData(window, position - _sampleWindow - 1)) return 0;
  return PeakPower(window);
}

void MicInput::OnUpdate() { MicLoudness = LevelMax(); }
void MicInput::OnDisable() { StopMicrophone(); }
void MicInput::OnDestroy() { StopMicrophone(); }

}  // namespace fw::game
