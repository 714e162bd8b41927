// The description of a synthesised sound (data/sounds/*.json): a duration and a stack of layers,
// each an oscillator or noise with a frequency sweep, vibrato, ADSR envelope and low-pass filter.
// Descriptions are designer data: Parse checks every field and names the file and field it rejects.
//
//   {"name": "hit", "duration": 0.15, "layers": [
//     {"wave": "square", "freq": [880, 220], "sweep": "exponential", "volume": 0.5,
//      "envelope": {"attack": 0.005, "decay": 0.05, "sustain": 0.3, "release": 0.08}},
//     {"wave": "noise", "volume": 0.2, "lowpass": 3000, "start": 0.02, "duration": 0.06}]}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace fw {

enum class SynthWave { Sine, Square, Triangle, Saw, Noise };
enum class SynthSweep { Linear, Exponential };

struct SynthEnvelope {
  double attack = 0.0;   // seconds from 0 to full level
  double decay = 0.0;    // seconds from full level down to `sustain`
  double sustain = 1.0;  // level held until the release, 0..1
  double release = 0.0;  // seconds down to 0, ending with the layer
};

struct SynthVibrato {
  double rate = 0.0;   // Hz
  double depth = 0.0;  // semitones either side of the swept frequency
};

struct SynthLayer {
  SynthWave wave = SynthWave::Sine;
  // Frequency at the layer's start and end (equal for a steady tone). For noise it is the rate at
  // which a new random value is drawn; 0 draws one every sample (white noise).
  double freqStart = 440.0;
  double freqEnd = 440.0;
  SynthSweep sweep = SynthSweep::Linear;
  double volume = 1.0;
  double start = 0.0;      // seconds into the sound
  double duration = -1.0;  // seconds; negative until parsed: runs to the end of the sound
  double duty = 0.5;       // square wave: fraction of the period spent high
  SynthEnvelope envelope;
  SynthVibrato vibrato;
  double lowpass = 0.0;  // one-pole low-pass cutoff in Hz; 0 = no filter
  uint32_t seed = 1;     // noise generator seed
};

struct SynthDescription {
  std::string name;
  double duration = 0.0;  // seconds; the rendered clip has exactly this length
  int sampleRate = 44100;
  double volume = 1.0;  // gain applied to the sum of the layers
  std::vector<SynthLayer> layers;

  // `source` names the file in messages ("data/sounds/hit.json: layers[0].wave: ..."); `defaultName`
  // is used when the description has no "name". On failure returns nothing and sets `error`.
  static std::optional<SynthDescription> Parse(const nlohmann::json& json, std::string_view source,
                                               std::string_view defaultName, std::string& error);
  static std::optional<SynthDescription> ParseText(std::string_view text, std::string_view source,
                                                   std::string_view defaultName, std::string& error);
  // Reads a file; the default name is the file name without its extension.
  static std::optional<SynthDescription> Load(const std::string& path, std::string& error);
};

}  // namespace fw
