// Fuzzes synth descriptions (data/sounds/*.json) as text. Any input must be refused with a message
// naming the file, or give a description inside the documented limits; short accepted sounds are
// also rendered, and the clip must have round(duration x rate) frames of finite samples in [-1, 1].
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/SynthDescription.h"
#include "engine/audio/Synthesizer.h"
#include "engine/core/Log.h"

namespace {

// Rendering is linear in the clip length; longer sounds are checked as descriptions only.
constexpr long long kMaxRenderedFrames = 1 << 15;

// Aborting makes the fuzzer treat the input as a crash and keep it. Since this never returns,
// callers can use the value they have just tested without another branch.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_synth: %s\n", what.c_str());
  std::abort();
}

// The floating-point ranges are tested as "not inside" rather than "below or above". Every
// comparison with NaN is false, so a NaN fails these checks instead of slipping through.
void CheckDescription(const fw::SynthDescription& s) {
  if (s.name.empty()) Fail("a description without a name");
  if (!(s.duration > 0.0 && s.duration <= 600.0)) Fail("duration " + std::to_string(s.duration));
  if (s.sampleRate < 8000 || s.sampleRate > 192000) Fail("sample rate " + std::to_string(s.sampleRate));
  if (!(s.volume >= 0.0 && s.volume <= 4.0)) Fail("volume " + std::to_string(s.volume));
  if (s.layers.empty()) Fail("a description without layers");
  const double nyquist = s.sampleRate / 2.0;
  for (const fw::SynthLayer& l : s.layers) {
    if (!(l.start >= 0.0 && l.start < s.duration)) Fail("layer start " + std::to_string(l.start));
    // The slack absorbs rounding in the sum: a layer starting at 0.1 and lasting 0.2 ends at
    // 0.30000000000000004 in doubles, and must still fit a sound of 0.3 s.
    if (!(l.duration > 0.0 && l.start + l.duration <= s.duration + 1e-9)) Fail("layer duration " + std::to_string(l.duration));
    if (!(l.freqStart >= 0.0 && l.freqStart <= nyquist && l.freqEnd >= 0.0 && l.freqEnd <= nyquist))
      Fail("layer frequency outside 0..nyquist");
    // Noise is exempt because it has no pitch, so zero frequencies are accepted for that wave
    // alone.
    if (l.wave != fw::SynthWave::Noise && (l.freqStart <= 0.0 || l.freqEnd <= 0.0)) Fail("a tone without a pitch");
    if (!(l.volume >= 0.0 && l.volume <= 4.0) || !(l.duty > 0.0 && l.duty <= 1.0)) Fail("layer volume or duty");
    if (!(l.lowpass >= 0.0 && l.lowpass <= nyquist)) Fail("layer low-pass");
    if (!(l.envelope.sustain >= 0.0 && l.envelope.sustain <= 1.0) || !(l.envelope.attack >= 0.0) ||
        !(l.envelope.decay >= 0.0) || !(l.envelope.release >= 0.0))
      Fail("layer envelope");
    if (!(l.vibrato.rate >= 0.0 && l.vibrato.depth >= 0.0)) Fail("layer vibrato");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fw::Log::SetConsoleLevel(fw::LogLevel::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The preset text proves that a successful parse clears the message: if it survives, the
  // emptiness check below fails.
  std::string error = "stale";
  const std::optional<fw::SynthDescription> sound = fw::SynthDescription::ParseText(text, "fuzz.json", "fuzz", error);
  if (!sound) {
    // The prefix is 11 characters long, so a longer string is needed for there to be any reason
    // after it.
    if (error.rfind("fuzz.json: ", 0) != 0 || error.size() <= 11) Fail("a refused description has no message naming it: " + error);
    return 0;
  }
  if (!error.empty()) Fail("an accepted description left an error: " + error);
  CheckDescription(*sound);

  // A sound of 0.5 s at 44100 gives 22050 frames and is rendered; 1 s gives 44100, over the limit
  // of 32768, and stops here.
  const long long frames = std::llround(sound->duration * sound->sampleRate);
  if (frames > kMaxRenderedFrames) return 0;
  std::shared_ptr<fw::AudioClip> clip = fw::Synthesizer::Render(*sound);
  if (!clip) Fail("an accepted description does not render");
  if (clip->Samples() != frames || clip->Channels() != 1 || clip->Frequency() != sound->sampleRate)
    Fail("rendered clip of " + std::to_string(clip->Samples()) + " frames, expected " + std::to_string(frames));
  for (float v : clip->Data()) {
    // The isfinite test is needed on its own, since NaN would pass both range comparisons.
    if (!std::isfinite(v) || v < -1.0f || v > 1.0f) Fail("rendered sample " + std::to_string(v) + " outside [-1, 1]");
  }
  return 0;
}
