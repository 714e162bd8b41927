/*
 * Turns a sound description into samples: Render adds the layers into one shared float buffer,
 * then applies the overall volume and clamps the sum. For a layer, RenderLayer goes sample by
 * sample through swept frequency, vibrato, waveform, low-pass filter and envelope. Phase, filter
 * memory and noise state are local to one layer, so layers meet only in the sum.
 */
#include "engine/audio/Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace fw {
namespace {

// xorshift32: tiny, fast and the same on every platform, so a sound renders identically everywhere.
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed) : state_(seed * 2654435761u ^ 0x9E3779B9u) {
    // Xorshift maps 0 to 0 for good, which would make the noise a constant.
    if (state_ == 0) state_ = 1;
  }
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;  // [-1, 1)
  }

 private:
  uint32_t state_;
};

// A zero attack or decay fails its `<` test, so neither is divided by. With attack 0.005, decay
// 0.05 and sustain 0.3, t = 0.03 gives 1 - 0.7 * 0.5 = 0.65.
double AttackDecayAt(const SynthEnvelope& e, double t) {
  if (t < e.attack) return t / e.attack;
  t -= e.attack;
  if (t < e.decay) return 1.0 - (1.0 - e.sustain) * (t / e.decay);
  return e.sustain;
}

// `u` runs from 0 to 1 over the layer. Halfway from 880 to 220 Hz the exponential sweep gives 440
// and the linear one 550. The equality test also keeps 0 Hz noise away from a 0 / 0 ratio.
double FrequencyAt(const SynthLayer& layer, double u) {
  if (layer.freqStart == layer.freqEnd) return layer.freqStart;
  if (layer.sweep == SynthSweep::Exponential) return layer.freqStart * std::pow(layer.freqEnd / layer.freqStart, u);
  return layer.freqStart + (layer.freqEnd - layer.freqStart) * u;
}

void RenderLayer(const SynthLayer& layer, int sampleRate, std::span<float> out) {
  const double rate = sampleRate;
  const double duration = layer.duration;
  // A coefficient of 1 passes the signal unchanged; 3000 Hz at a rate of 44100 gives about 0.35.
  const double filterCoeff = layer.lowpass > 0.0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * layer.lowpass / rate) : 1.0;
  NoiseSource noise(layer.seed);
  double phase = 0.0;
  double filtered = 0.0;
  float held = noise.Next();
  for (size_t k = 0; k < out.size(); ++k) {
    const double t = static_cast<double>(k) / rate;
    double freq = FrequencyAt(layer, duration > 0.0 ? std::min(t / duration, 1.0) : 0.0);
    if (layer.vibrato.depth > 0.0 && layer.vibrato.rate > 0.0) {
      freq *= std::exp2(layer.vibrato.depth * std::sin(2.0 * std::numbers::pi * layer.vibrato.rate * t) / 12.0);
    }
    double value = 0.0;
    switch (layer.wave) {
      case SynthWave::Sine: value = std::sin(2.0 * std::numbers::pi * phase); break;
      case SynthWave::Square: value = phase < layer.duty ? 1.0 : -1.0; break;
      case SynthWave::Triangle: value = 1.0 - 4.0 * std::abs(phase - 0.5); break;
      case SynthWave::Saw: value = 2.0 * phase - 1.0; break;
      case SynthWave::Noise: value = held; break;
    }
    // Phase is counted in periods and accumulated, so a changing frequency bends the wave without
    // a jump.
    phase += freq / rate;
    if (phase >= 1.0) {
      phase -= std::floor(phase);
      if (layer.wave == SynthWave::Noise) held = noise.Next();
    }
    // Noise at 0 Hz never wraps its phase: draw a fresh value every sample instead.
    if (layer.wave == SynthWave::Noise && freq <= 0.0) held = noise.Next();
    filtered += filterCoeff * (value - filtered);
    out[k] += static_cast<float>(filtered * layer.volume * Synthesizer::EnvelopeAt(layer.envelope, duration, t));
  }
}

}  // namespace

double Synthesizer::EnvelopeAt(const SynthEnvelope& envelope, double duration, double t) {
  if (t < 0.0 || t >= duration) return 0.0;
  // With a duration of 0.15 and a release of 0.08 the release starts at 0.07; at 0.11 half of the
  // level reached there is left.
  const double releaseStart = std::max(0.0, duration - envelope.release);
  if (envelope.release > 0.0 && t >= releaseStart) {
    return AttackDecayAt(envelope, releaseStart) * (duration - t) / (duration - releaseStart);
  }
  return AttackDecayAt(envelope, t);
}

std::shared_ptr<AudioClip> Synthesizer::Render(const SynthDescription& sound) {
  const int64_t frames = std::max<int64_t>(0, std::llround(sound.duration * sound.sampleRate));
  std::vector<float> samples(static_cast<size_t>(frames), 0.0f);
  for (const SynthLayer& layer : sound.layers) {
    const int64_t first = std::clamp<int64_t>(std::llround(layer.start * sound.sampleRate), 0, frames);
    // A negative duration clamps to zero frames, so a layer that still has the default -1 adds
    // nothing.
    const int64_t count = std::clamp<int64_t>(std::llround(layer.duration * sound.sampleRate), 0, frames - first);
    RenderLayer(layer, sound.sampleRate, std::span<float>(samples).subspan(static_cast<size_t>(first),
                                                                           static_cast<size_t>(count)));
  }
  for (float& s : samples) s = std::clamp(s * static_cast<float>(sound.volume), -1.0f, 1.0f);
  return std::make_shared<AudioClip>(sound.name, 1, sound.sampleRate, std::move(samples));
}

}  // namespace fw
