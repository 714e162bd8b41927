// Fuzzes the WAV reader on whole file images. Any input must be refused with a message naming the
// file, or give a clip that keeps the clip contract: 1 or 2 channels, a supported rate, whole frames
// and finite samples in [-1, 1] (the mixer sums clips unchecked).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_wav: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fw::Log::SetConsoleLevel(fw::LogLevel::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error = "stale";
  std::shared_ptr<fw::AudioClip> clip = fw::WavFile::Decode(std::span(data, size), "fuzz.wav", "fuzz", error);
  if (!clip) {
    if (error.rfind("fuzz.wav: ", 0) != 0 || error.size() <= 10) Fail("a refused file has no message naming it: " + error);
    return 0;
  }
  if (!error.empty()) Fail("a decoded file left an error: " + error);
  if (clip->Name() != "fuzz") Fail("the clip lost its name");
  if (clip->Channels() != 1 && clip->Channels() != 2) Fail("clip with " + std::to_string(clip->Channels()) + " channels");
  if (clip->Frequency() <= 0 || clip->Frequency() > 384000) Fail("clip rate " + std::to_string(clip->Frequency()));
  const std::span<const float> samples = clip->Data();
  if (samples.size() != static_cast<size_t>(clip->Samples()) * static_cast<size_t>(clip->Channels()))
    Fail("clip length does not match its samples");
  // Every sample comes from at least one byte of the data chunk.
  if (samples.size() > size) Fail("more samples than bytes in the file");
  for (size_t i = 0; i < samples.size(); ++i) {
    if (!std::isfinite(samples[i]) || samples[i] < -1.0f || samples[i] > 1.0f)
      Fail("sample " + std::to_string(i) + " is " + std::to_string(samples[i]) + ", outside [-1, 1]");
  }
  return 0;
}
