/*
 * Follows a sound from JSON text to samples: SynthDescription turns the text into a description or
 * an error message, and Synthesizer::Render turns the description into an AudioClip. The rendered
 * clips are judged by measurement and not against stored waveforms: upward zero crossings give the
 * pitch, peaks give the level and the window a layer sounds in, and sample-to-sample change gives
 * the roughness of noise. Rejected descriptions must yield no sound and a message that starts with
 * the file name and points to the field at fault.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/SynthDescription.h"
#include "engine/audio/Synthesizer.h"

namespace fw {
namespace {

// Goes through the parser, so the tests describe sounds as a data file would. A parse error is
// recorded as a failure and gives null, which is why callers assert on the clip before using it.
std::shared_ptr<AudioClip> RenderText(const std::string& text) {
  std::string error;
  auto sound = SynthDescription::ParseText(text, "test.json", "test", error);
  EXPECT_TRUE(sound) << error;
  return sound ? Synthesizer::Render(*sound) : nullptr;
}

// Upward zero crossings between two times: the tone's frequency × the window length.
int UpCrossings(const AudioClip& clip, double from, double to) {
  // The window is turned into sample indices and cut off at the clip's end.
  int first = static_cast<int>(from * clip.Frequency());
  int last = std::min(clip.Samples(), static_cast<int>(to * clip.Frequency()));
  int n = 0;
  // Starts at 1 at the earliest because each step looks at the sample before. A tone that begins
  // at 0 and rises has no negative sample ahead of it, so its first cycle is not counted; the
  // tests allow for that with their tolerances.
  for (int i = std::max(first, 1); i < last; ++i) n += clip.Sample(i - 1, 0) < 0.0f && clip.Sample(i, 0) >= 0.0f;
  return n;
}

// Largest absolute sample in the window, which is cut off at the clip's end; an empty window gives
// 0.
float Peak(const AudioClip& clip, double from, double to) {
  float peak = 0.0f;
  int last = std::min(clip.Samples(), static_cast<int>(to * clip.Frequency()));
  for (int i = static_cast<int>(from * clip.Frequency()); i < last; ++i) peak = std::max(peak, std::abs(clip.Sample(i, 0)));
  return peak;
}

// A duration and rate with the number of frames they should render to.
struct LengthCase {
  double duration;
  int sampleRate;
  int frames;
};

TEST(SynthTest, ClipHasTheDescribedLength) {
  // Frame counts are rounded to the nearest whole: 0.0333 × 44100 is 1468.53 and gives 1469. In
  // the 0.001 s case the clip is far shorter than the layer's attack, decay and release, and must
  // still come out at 8 frames.
  const LengthCase cases[] = {{0.15, 44100, 6615}, {1.0, 22050, 22050}, {0.001, 8000, 8}, {0.0333, 44100, 1469}};
  for (const LengthCase& c : cases) {
    auto clip = RenderText(R"({"name": "hit", "duration": )" + std::to_string(c.duration) +
                           R"(, "sampleRate": )" + std::to_string(c.sampleRate) +
                           R"(, "layers": [{"wave": "square", "freq": [880, 220], "volume": 0.5,
                               "envelope": {"attack": 0.005, "decay": 0.05, "sustain": 0.3, "release": 0.08}},
                              {"wave": "noise", "volume": 0.2}]})");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "hit");
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), c.sampleRate);
    EXPECT_EQ(clip->Samples(), c.frames) << c.duration << " s at " << c.sampleRate;
    // Rounding to the nearest frame can move the length by half a frame at most.
    EXPECT_NEAR(clip->Length(), c.duration, 0.5 / c.sampleRate);
  }
}

// One broken description and a piece of the message it must produce. The name becomes part of the
// test's name.
struct RejectCase {
  const char* name;
  const char* json;
  const char* message;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RejectCase. Failures then print the case name and not the bytes of the struct.
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class SynthReject : public ::testing::TestWithParam<RejectCase> {};

TEST_P(SynthReject, NamesTheFileAndField) {
  std::string error;
  auto sound = SynthDescription::ParseText(GetParam().json, "data/sounds/bad.json", "bad", error);
  EXPECT_FALSE(sound);
  // With a start position of 0, rfind can only match at the very beginning, so this tests for a
  // prefix.
  EXPECT_EQ(error.rfind("data/sounds/bad.json: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// A valid layer for cases whose fault lies elsewhere. It is a macro because adjacent string
// literals are joined at compile time, which a constant could not do.
#define LAYER R"({"wave": "sine", "freq": 440})"
// Layer and sweep indices in the messages count from 0, so the second layer's end frequency is
// layers[1].freq[1]. Limits worth knowing: at 8000 Hz the highest frequency is 4000, so 5000
// fails; a layer from 0.1 s lasting 0.2 s ends at 0.3 s, past a 0.2 s sound; a start equal to the
// sound's duration is refused too. An exponential sweep works by the ratio of its ends, which a 0
// makes meaningless. 1e400 does not fit a double and is reported as invalid JSON, not as out of
// range.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, SynthReject,
    ::testing::Values(
        RejectCase{"NegativeDuration", R"({"duration": -0.5, "layers": [)" LAYER "]}", "duration: -0.5 is out of range"},
        RejectCase{"ZeroDuration", R"({"duration": 0, "layers": [)" LAYER "]}", "duration: 0 is out of range"},
        RejectCase{"MissingDuration", R"({"layers": [)" LAYER "]}", "duration: missing"},
        RejectCase{"DurationAsText", R"({"duration": "1", "layers": [)" LAYER "]}", "duration: expected a number, got string"},
        RejectCase{"UnknownWave", R"({"duration": 1, "layers": [{"wave": "sqare", "freq": 440}]})",
                   "layers[0].wave: unknown wave 'sqare'"},
        RejectCase{"MissingWave", R"({"duration": 1, "layers": [{"freq": 440}]})", "layers[0].wave: missing"},
        RejectCase{"ToneWithoutFreq", R"({"duration": 1, "layers": [{"wave": "saw"}]})", "layers[0].freq: missing"},
        RejectCase{"FreqAboveNyquist", R"({"duration": 1, "sampleRate": 8000, "layers": [{"wave": "sine", "freq": 5000}]})",
                   "layers[0].freq: 5000 is out of range"},
        RejectCase{"SweepEndZero", R"({"duration": 1, "layers": [)" LAYER R"(, {"wave": "sine", "freq": [440, 0]}]})",
                   "layers[1].freq[1]: 0 is out of range"},
        RejectCase{"FreqOneElement", R"({"duration": 1, "layers": [{"wave": "sine", "freq": [440]}]})",
                   "layers[0].freq: expected"},
        RejectCase{"UnknownSweep", R"({"duration": 1, "layers": [{"wave": "sine", "freq": 440, "sweep": "log"}]})",
                   "layers[0].sweep: unknown sweep 'log'"},
        RejectCase{"ExponentialNoiseFromZero",
                   R"({"duration": 1, "layers": [{"wave": "noise", "freq": [0, 100], "sweep": "exponential"}]})",
                   "layers[0].sweep: an exponential sweep needs frequencies above 0"},
        RejectCase{"SustainAboveOne",
                   R"({"duration": 1, "layers": [{"wave": "sine", "freq": 440, "envelope": {"sustain": 1.5}}]})",
                   "layers[0].envelope.sustain: 1.5 is out of range"},
        RejectCase{"NegativeAttack",
                   R"({"duration": 1, "layers": [{"wave": "sine", "freq": 440, "envelope": {"attack": -1}}]})",
                   "layers[0].envelope.attack"},
        RejectCase{"UnknownLayerField", R"({"duration": 1, "layers": [{"wave": "sine", "freq": 440, "volum": 1}]})",
                   "layers[0].volum: unknown field"},
        RejectCase{"UnknownRootField", R"({"duration": 1, "lenght": 2, "layers": [)" LAYER "]}", "lenght: unknown field"},
        RejectCase{"VibratoWithoutDepth",
                   R"({"duration": 1, "layers": [{"wave": "sine", "freq": 440, "vibrato": {"rate": 5}}]})",
                   "layers[0].vibrato.depth: missing"},
        RejectCase{"LayerPastTheEnd",
                   R"({"duration": 0.2, "layers": [)" LAYER R"(, {"wave": "sine", "freq": 440, "start": 0.1, "duration": 0.2}]})",
                   "layers[1].duration: the layer ends at 0.3 s"},
        RejectCase{"LayerStartsAtEnd", R"({"duration": 0.2, "layers": [{"wave": "sine", "freq": 440, "start": 0.2}]})",
                   "layers[0].start"},
        RejectCase{"NegativeSeed", R"({"duration": 1, "layers": [{"wave": "noise", "seed": -3}]})", "layers[0].seed"},
        RejectCase{"NoLayers", R"({"duration": 1, "layers": []})", "layers: expected a non-empty array"},
        RejectCase{"LayerNotObject", R"({"duration": 1, "layers": [3]})", "layers[0]: expected an object"},
        RejectCase{"EmptyName", R"({"name": "", "duration": 1, "layers": [)" LAYER "]}", "name: expected a non-empty string"},
        RejectCase{"RootArray", R"([1, 2])", "(root): expected an object"},
        RejectCase{"NotJson", R"({"duration": 1,)", "not valid JSON"},
        RejectCase{"NumberBeyondDouble", R"({"duration": 1e400, "layers": [)" LAYER "]}", "not valid JSON"}),
    [](const auto& tc) { return std::string(tc.param.name); });
#undef LAYER

TEST(SynthTest, EveryToneWavePlaysItsFrequency) {
  for (const char* wave : {"sine", "square", "triangle", "saw"}) {
    auto clip = RenderText(std::string(R"({"duration": 0.5, "layers": [{"wave": ")") + wave + R"(", "freq": 1000}]})");
    ASSERT_TRUE(clip);
    // 1000 Hz over half a second is 500 cycles, whatever the shape of the wave.
    EXPECT_NEAR(UpCrossings(*clip, 0.0, 0.5), 500, 1) << wave;
    // A layer without a volume or an envelope plays at full level.
    EXPECT_GT(Peak(*clip, 0.0, 0.5), 0.95f) << wave;
  }
}

TEST(SynthTest, SweepsFollowTheirCurve) {
  // 200 → 800 Hz over 1 s: at the middle a linear sweep is at 500 Hz, an exponential one at 400 Hz.
  auto linear = RenderText(R"({"duration": 1, "layers": [{"wave": "sine", "freq": [200, 800]}]})");
  auto exponential =
      RenderText(R"({"duration": 1, "layers": [{"wave": "sine", "freq": [200, 800], "sweep": "exponential"}]})");
  ASSERT_TRUE(linear && exponential);
  // The linear sweep runs at 200 + 600t Hz. Over the first 0.1 s that averages 230 Hz or 23
  // crossings, over the last 770 Hz or 77, and around the middle 500 Hz or 50.
  EXPECT_NEAR(UpCrossings(*linear, 0.0, 0.1), 23, 2);
  EXPECT_NEAR(UpCrossings(*linear, 0.9, 1.0), 77, 2);
  EXPECT_NEAR(UpCrossings(*linear, 0.45, 0.55), 50, 2);
  // The exponential sweep is at 200 × 4^0.5 = 400 Hz half way, so the same window holds 40
  // crossings. This is the check that tells the two curves apart.
  EXPECT_NEAR(UpCrossings(*exponential, 0.45, 0.55), 40, 2);
}

TEST(SynthTest, VibratoBendsThePitchBothWays) {
  // One vibrato cycle of an octave: the first half sits above 440 Hz, the second below.
  auto clip = RenderText(
      R"({"duration": 1, "layers": [{"wave": "sine", "freq": 440, "vibrato": {"rate": 1, "depth": 12}}]})");
  ASSERT_TRUE(clip);
  // A steady 440 Hz would give 220 crossings in either half. The two limits lie well to either
  // side of that, so vibrato that was missing or bent only one way would fail.
  EXPECT_GT(UpCrossings(*clip, 0.0, 0.5), 280);
  EXPECT_LT(UpCrossings(*clip, 0.5, 1.0), 170);
}

// An envelope, the length of the layer it is applied to, a time from the layer's start in seconds
// and the level expected there.
struct EnvelopeCase {
  SynthEnvelope envelope;
  double duration;
  double t;
  double level;
};

TEST(SynthTest, EnvelopeLevels) {
  // Attack, decay, sustain level and release. With a layer of 1 s the release starts at 0.8 s: at
  // 0.15 s the level is half way from 1 down to 0.5, so 0.75, and at 0.9 s it is half way from 0.5
  // to 0, so 0.25.
  const SynthEnvelope adsr{0.1, 0.1, 0.5, 0.2};
  // With a layer of 0.1 s the release starts at 0.05 s, where the attack has only reached 0.5. It
  // must fall from that level and not from the sustain level of 1, so at 0.075 s it is at 0.25.
  const SynthEnvelope squeezed{0.1, 0.0, 1.0, 0.05};  // release begins half way up the attack
  const EnvelopeCase cases[] = {
      {adsr, 1.0, 0.0, 0.0},        {adsr, 1.0, 0.05, 0.5},        {adsr, 1.0, 0.1, 1.0},
      {adsr, 1.0, 0.15, 0.75},      {adsr, 1.0, 0.5, 0.5},         {adsr, 1.0, 0.9, 0.25},
      {adsr, 1.0, 1.0, 0.0},        {squeezed, 0.1, 0.05, 0.5},    {squeezed, 0.1, 0.075, 0.25},
      {SynthEnvelope{}, 1.0, 0.5, 1.0}, {SynthEnvelope{}, 1.0, -0.1, 0.0},
  };
  for (const EnvelopeCase& c : cases) {
    EXPECT_NEAR(Synthesizer::EnvelopeAt(c.envelope, c.duration, c.t), c.level, 1e-9) << "t=" << c.t;
  }
}

TEST(SynthTest, LayersSoundOnlyInsideTheirWindow) {
  auto clip = RenderText(R"({"duration": 0.3, "layers": [
      {"wave": "square", "freq": 100, "start": 0.1, "duration": 0.1, "volume": 0.5}]})");
  ASSERT_TRUE(clip);
  // The silent windows stop just short of the layer's edges, so a frame on the boundary is not
  // counted as a leak.
  EXPECT_EQ(Peak(*clip, 0.0, 0.0999), 0.0f);
  EXPECT_NEAR(Peak(*clip, 0.1, 0.2), 0.5f, 1e-6);
  EXPECT_EQ(Peak(*clip, 0.2001, 0.3), 0.0f);
}

TEST(SynthTest, NoiseIsSeededAndLowPassSmoothsIt) {
  const std::string white = R"({"duration": 0.2, "layers": [{"wave": "noise", "seed": 7}]})";
  auto a = RenderText(white);
  auto b = RenderText(white);
  auto other = RenderText(R"({"duration": 0.2, "layers": [{"wave": "noise", "seed": 8}]})");
  auto filtered = RenderText(R"({"duration": 0.2, "layers": [{"wave": "noise", "seed": 7, "lowpass": 500}]})");
  ASSERT_TRUE(a && b && other && filtered);
  // The same seed must reproduce the noise sample for sample, which keeps a sound identical from
  // one load to the next.
  EXPECT_TRUE(std::equal(a->Data().begin(), a->Data().end(), b->Data().begin()));
  EXPECT_FALSE(std::equal(a->Data().begin(), a->Data().end(), other->Data().begin()));

  // Sample-to-sample movement measures high-frequency content.
  auto roughness = [](const AudioClip& clip) {
    double sum = 0.0;
    for (int i = 1; i < clip.Samples(); ++i) sum += std::abs(clip.Sample(i, 0) - clip.Sample(i - 1, 0));
    return sum / clip.Samples();
  };
  // Independent values spread evenly over -1 to 1 differ by 2/3 on average, so unfiltered noise
  // lies comfortably above 0.5.
  EXPECT_GT(roughness(*a), 0.5);
  // Both clips use seed 7, so the drop comes from the filter and not from different noise.
  EXPECT_LT(roughness(*filtered), roughness(*a) / 10.0);
  EXPECT_GT(Peak(*a, 0.0, 0.2), 0.9f);
}

TEST(SynthTest, SumIsClampedAndScaledByTheSoundVolume) {
  auto loud = RenderText(R"({"duration": 0.1, "layers": [{"wave": "square", "freq": 100}, {"wave": "square", "freq": 100}]})");
  auto quiet = RenderText(R"({"duration": 0.1, "volume": 0.25, "layers": [{"wave": "square", "freq": 100}]})");
  ASSERT_TRUE(loud && quiet);
  // Two full-level square waves in step add up to 2 and are cut to exactly 1, unlike the mixer's
  // sum, which is bent.
  EXPECT_EQ(Peak(*loud, 0.0, 0.1), 1.0f);
  // The volume at the root scales the whole sound: 1 × 0.25.
  EXPECT_NEAR(Peak(*quiet, 0.0, 0.1), 0.25f, 1e-6);
}

// The sounds the game ships must all load and be audible.
TEST(SynthTest, ShippedDescriptionsLoad) {
  // FW_SOURCE_DIR is a macro supplied from outside this source, so the test finds the data
  // whatever its working directory.
  const std::filesystem::path dir = std::filesystem::path(FW_SOURCE_DIR) / "data" / "sounds";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    ++count;
    std::string error;
    auto sound = SynthDescription::Load(entry.path().string(), error);
    ASSERT_TRUE(sound) << error;
    // Checked on the description, whose name can be set in the JSON and could otherwise drift from
    // the file's.
    EXPECT_EQ(sound->name, entry.path().stem().string()) << "clip names match their files";
    auto clip = Synthesizer::Render(*sound);
    // One frame of tolerance, since the rendered length is a whole number of frames.
    EXPECT_NEAR(clip->Length(), sound->duration, 1.0 / sound->sampleRate);
    EXPECT_GT(Peak(*clip, 0.0, clip->Length()), 0.05f) << entry.path();
  }
  // Without this the test would pass on a folder that holds no descriptions at all.
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace fw
