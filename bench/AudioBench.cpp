// Audio hot paths: one device buffer of the mixer with many voices (runs on the audio thread with
// the voice lock held, so it bounds how long the main thread can wait), and synthesising a sound.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SynthDescription.h"
#include "engine/audio/Synthesizer.h"

namespace {

fw::AudioClipPtr BenchClip(int channels) {
  std::vector<float> samples(static_cast<size_t>(44100 * channels));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.2f * std::sin(0.05f * static_cast<float>(i));
  return std::make_shared<fw::AudioClip>("bench", channels, 44100, std::move(samples));
}

// 512 frames (11.6 ms at 44.1 kHz) with state.range(0) looping voices at assorted pitches.
void BM_MixerMix(benchmark::State& state) {
  fw::Mixer mixer(44100);
  auto mono = BenchClip(1);
  auto stereo = BenchClip(2);
  for (int i = 0; i < state.range(0); ++i) {
    fw::VoiceParams params;
    params.loop = true;
    params.pitch = 0.75f + 0.05f * static_cast<float>(i % 10);
    params.pan = static_cast<float>(i % 5) * 0.5f - 1.0f;
    mixer.Play(i % 4 == 0 ? stereo : mono, params);
  }
  std::vector<float> out(2 * 512);
  for (auto _ : state) {
    mixer.Mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 512 * state.range(0));
}
BENCHMARK(BM_MixerMix)->Arg(8)->Arg(32)->Arg(128);

void BM_SynthRenderHit(benchmark::State& state) {
  std::string error;
  auto sound = fw::SynthDescription::ParseText(
      R"({"name": "hit", "duration": 0.15, "layers": [
          {"wave": "square", "freq": [880, 220], "sweep": "exponential", "volume": 0.4,
           "envelope": {"attack": 0.005, "decay": 0.05, "sustain": 0.3, "release": 0.08}},
          {"wave": "noise", "volume": 0.25, "lowpass": 4000, "duration": 0.06}]})",
      "bench", "hit", error);
  for (auto _ : state) benchmark::DoNotOptimize(fw::Synthesizer::Render(*sound));
}
BENCHMARK(BM_SynthRenderHit);

}  // namespace
