/*
 * Checks WavFile against WAV images assembled in memory. FmtChunk, Chunk and Riff build the
 * container from little-endian fields, and MakeWav joins them with the output of EncodeSamples.
 * Round trips compare the decoded clip with the floats that went in. Rejection tests damage a
 * well-formed image or declare an unsupported format, then look at the error text; the fuzz test
 * at the end accepts either outcome but not a half-valid clip.
 */
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <ostream>
#include <string>
#include <vector>

namespace fw {
namespace {

using Bytes = std::vector<uint8_t>;

// Keeps the low 16 bits of v and writes the low byte first whatever the host's byte order: 0x1234
// becomes 34 12.
void PutU16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(Bytes& b, uint32_t v) {
  PutU16(b, v & 0xFFFF);
  PutU16(b, v >> 16);
}
void PutId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }
void PatchU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

struct WavFormat {
  uint16_t tag = 1;  // 1 PCM, 3 float
  int channels = 1;
  int rate = 22050;
  int bits = 16;
  bool extensible = false;
};

// Quantises the way a recorder would; independent of the decoder under test.
Bytes EncodeSamples(const WavFormat& f, const std::vector<float>& values) {
  Bytes out;
  for (float x : values) {
    if (f.tag == 3) {
      uint32_t bits;
      std::memcpy(&bits, &x, 4);
      PutU32(out, bits);
      continue;
    }
    const double scale = std::ldexp(1.0, f.bits - 1);
    // Full scale is asymmetric: at 16 bits -1.0 gives -32768, which fits, while 1.0 gives 32768
    // and is clamped to 32767. int64_t leaves room for the 32-bit case before the clamp.
    int64_t v = std::clamp<int64_t>(std::llround(x * scale), static_cast<int64_t>(-scale),
                                    static_cast<int64_t>(scale) - 1);
    if (f.bits == 8) v += 128;  // 8-bit WAV is unsigned
    // The unsigned cast exposes the two's complement pattern, low byte first: -1.0 at 24 bits is
    // -8388608 and comes out as 00 00 80.
    for (int i = 0; i < f.bits / 8; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
  }
  return out;
}

// The chunk size is written by hand, so it must match the fields below: 16 bytes for the plain
// form and 24 more (2 + 2 + 4 + 2 + 14) for the extensible one.
Bytes FmtChunk(const WavFormat& f) {
  Bytes b;
  PutId(b, "fmt ");
  PutU32(b, f.extensible ? 40 : 16);
  // An extensible header holds 0xFFFE here, so a decoder has to read the tag from the sub-format
  // GUID to tell PCM from float.
  PutU16(b, f.extensible ? 0xFFFE : f.tag);
  PutU16(b, static_cast<uint32_t>(f.channels));
  PutU32(b, static_cast<uint32_t>(f.rate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
  PutU32(b, static_cast<uint32_t>(f.rate * f.channels * f.bits / 8));
  PutU16(b, static_cast<uint32_t>(f.channels * f.bits / 8));
  PutU16(b, static_cast<uint32_t>(f.bits));
  if (f.extensible) {
    PutU16(b, 22);                               // extension size
    PutU16(b, static_cast<uint32_t>(f.bits));    // valid bits
    PutU32(b, f.channels == 2 ? 3u : 4u);        // channel mask
    PutU16(b, f.tag);                            // sub-format GUID, first two bytes carry the tag
    const uint8_t guidRest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), guidRest, guidRest + 14);
  }
  return b;
}

Bytes Chunk(const char* id, const Bytes& payload) {
  Bytes b;
  PutId(b, id);
  // The size leaves out the pad byte added below. A 5-byte payload records 5 but takes 8 + 6 = 14
  // bytes, so a reader that ignores the pad lands one byte short of the next chunk.
  PutU32(b, static_cast<uint32_t>(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  if (payload.size() & 1) b.push_back(0);
  return b;
}

Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes b;
  PutId(b, "RIFF");
  // Placeholder until the chunks are in. The final value excludes the id and the size field
  // itself: the 158 bytes of Good() store 150.
  PutU32(b, 0);
  PutId(b, "WAVE");
  for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
  PatchU32(b, 4, static_cast<uint32_t>(b.size() - 8));
  return b;
}

// A file with an odd-sized metadata chunk before the samples, as many editors write.
Bytes MakeWav(const WavFormat& f, const std::vector<float>& values) {
  return Riff({FmtChunk(f), Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'x'}), Chunk("data", EncodeSamples(f, values))});
}

// Returns 50 interleaved frames, with a phase shift between channels so that swapped channels
// would show. The two values overwritten at the end are frames 0 and 1 in mono, but both channels
// of frame 0 in stereo.
std::vector<float> TestSignal(int channels) {
  std::vector<float> v;
  for (int frame = 0; frame < 50; ++frame) {
    for (int c = 0; c < channels; ++c) v.push_back(static_cast<float>(std::sin(0.3 * frame + c)) * 0.9f);
  }
  v[0] = -1.0f;  // the extremes survive too
  v[1] = 0.99f;
  return v;
}

struct RoundTripCase {
  const char* name;
  WavFormat format;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class WavRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(WavRoundTrip, DecodesWhatWasWritten) {
  const WavFormat& f = GetParam().format;
  const std::vector<float> values = TestSignal(f.channels);
  std::string error;
  auto clip = WavFile::Decode(MakeWav(f, values), "test.wav", "blip", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->Name(), "blip");
  EXPECT_EQ(clip->Channels(), f.channels);
  EXPECT_EQ(clip->Frequency(), f.rate);
  EXPECT_EQ(clip->Samples(), 50);
  EXPECT_NEAR(clip->Length(), 50.0 / f.rate, 1e-12);
  // One quantisation step, twice the worst rounding error: 2^-7 = 0.0078 at 8 bits, where 0.99 is
  // stored as 127 steps of 1/128, about 0.992. Float samples must match exactly.
  const float tolerance = f.tag == 3 ? 0.0f : static_cast<float>(std::ldexp(1.0, 1 - f.bits));
  ASSERT_EQ(clip->Data().size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(clip->Data()[i], values[i], tolerance) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Formats, WavRoundTrip,
                         ::testing::Values(RoundTripCase{"Pcm8Mono", {1, 1, 8000, 8, false}},
                                           RoundTripCase{"Pcm16Mono", {1, 1, 22050, 16, false}},
                                           RoundTripCase{"Pcm16Stereo", {1, 2, 44100, 16, false}},
                                           RoundTripCase{"Pcm24Mono", {1, 1, 48000, 24, false}},
                                           RoundTripCase{"Pcm24StereoExtensible", {1, 2, 48000, 24, true}},
                                           RoundTripCase{"Pcm32Stereo", {1, 2, 44100, 32, false}},
                                           RoundTripCase{"Float32Mono", {3, 1, 44100, 32, false}},
                                           RoundTripCase{"Float32StereoExtensible", {3, 2, 44100, 32, true}}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(WavFileTest, LoadNamesTheClipAfterTheFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("fw_audio_wav_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "coin_pickup.wav";
  const Bytes bytes = MakeWav({1, 1, 44100, 16, false}, TestSignal(1));
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Load opens the file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  std::string error;
  auto clip = WavFile::Load(path.string(), error);
  // Comes before the ASSERT, which would leave the test early and the directory behind.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->Name(), "coin_pickup");
  EXPECT_EQ(clip->Samples(), 50);

  EXPECT_FALSE(WavFile::Load((dir / "missing.wav").string(), error));
  EXPECT_NE(error.find("missing.wav: cannot read"), std::string::npos) << error;
}

TEST(WavFileTest, TrailingPartialFrameIsDropped) {
  WavFormat f{1, 2, 44100, 16, false};
  Bytes samples = EncodeSamples(f, TestSignal(2));
  // The data size becomes 201 bytes; at 4 bytes per frame that is 50 whole frames and one byte
  // over.
  samples.push_back(0x12);  // half a sample of a 51st frame
  std::string error;
  auto clip = WavFile::Decode(Riff({FmtChunk(f), Chunk("data", samples)}), "test.wav", "x", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->Samples(), 50);
}

// Float files may hold samples beyond full scale; clips promise [-1, 1] to the mixer.
TEST(WavFileTest, FloatSamplesBeyondFullScaleAreClipped) {
  const std::vector<float> values{2.0f, -3.0f, 1e30f, -0.5f, std::nanf(""), 1.0f};
  std::string error;
  auto clip = WavFile::Decode(MakeWav({3, 1, 44100, 32, false}, values), "loud.wav", "loud", error);
  ASSERT_TRUE(clip) << error;
  const std::vector<float> expected{1.0f, -1.0f, 1.0f, -0.5f, 0.0f, 1.0f};
  ASSERT_EQ(clip->Data().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(clip->Data()[i], expected[i]) << "sample " << i;
}

struct BadCase {
  const char* name;
  std::function<Bytes()> make;
  const char* expected;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

Bytes Good() { return MakeWav({1, 1, 22050, 16, false}, TestSignal(1)); }
// The eight zero bytes just give the decoder a data chunk to find; the format fields have to cause
// the rejection.
Bytes WithFormat(WavFormat f) { return Riff({FmtChunk(f), Chunk("data", Bytes(8, 0))}); }

class BadWav : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadWav, IsRejectedWithTheFileAndReason) {
  std::string error;
  auto clip = WavFile::Decode(GetParam().make(), "sounds/bad.wav", "bad", error);
  EXPECT_FALSE(clip);
  EXPECT_EQ(error.rfind("sounds/bad.wav: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// The patched offsets rest on the layout of Good(): 12 bytes of RIFF header, 24 of fmt, 14 of
// LIST, 8 of data header and 100 of samples. The data size thus sits at 158 - 100 - 4 = 54, and
// 0x7FFFFF00 is the 2147483392 in the message. Block align is at 12 + 8 + 12 = 32, past the RIFF
// header, the chunk header and 12 bytes of fmt fields; its proper value there is 4.
INSTANTIATE_TEST_SUITE_P(
    Files, BadWav,
    ::testing::Values(
        BadCase{"Empty", [] { return Bytes{}; }, "not a RIFF/WAVE file"},
        BadCase{"NotRiff", [] { Bytes b = Good(); std::memcpy(b.data(), "RIFX", 4); return b; }, "not a RIFF/WAVE"},
        BadCase{"Truncated", [] { Bytes b = Good(); b.resize(b.size() - 10); return b; }, "truncated"},
        BadCase{"DataSizePastEnd",
                [] { Bytes b = Good(); PatchU32(b, b.size() - 100 - 4, 0x7FFFFF00u); return b; },
                "chunk 'data' of 2147483392 bytes"},
        BadCase{"NoFmt", [] { return Riff({Chunk("LIST", Bytes(4, 0))}); }, "no fmt chunk"},
        BadCase{"NoData", [] { return Riff({FmtChunk({})}); }, "no data chunk"},
        BadCase{"DataBeforeFmt", [] { return Riff({Chunk("data", Bytes(4, 0)), FmtChunk({})}); },
                "data chunk before the fmt chunk"},
        BadCase{"ShortFmt", [] { return Riff({Chunk("fmt ", Bytes(14, 0)), Chunk("data", Bytes(4, 0))}); },
                "shorter than 16"},
        BadCase{"ThreeChannels", [] { return WithFormat({1, 3, 44100, 16, false}); }, "3 channels"},
        BadCase{"TwelveBits", [] { return WithFormat({1, 1, 44100, 12, false}); }, "12-bit integer"},
        BadCase{"Float64", [] { return WithFormat({3, 1, 44100, 64, false}); }, "64-bit float"},
        BadCase{"Adpcm", [] { return WithFormat({2, 1, 44100, 4, false}); }, "unsupported sample format 2"},
        BadCase{"ZeroRate", [] { return WithFormat({1, 1, 0, 16, false}); }, "sample rate 0"},
        BadCase{"BadBlockAlign",
                [] { Bytes b = WithFormat({1, 2, 44100, 16, false}); b[12 + 8 + 12] = 3; return b; },
                "block align 3"}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Every prefix of a valid file claims more bytes than it has; each must be refused without
// reading past the buffer (the sanitizer build checks the latter).
TEST(WavFileTest, EveryTruncationIsRejected) {
  const Bytes full = Good();
  // Stops before the full length, which would decode. Cuts after 12, 36 or 50 bytes fall between
  // chunks, so no chunk is cut short there and another check has to refuse the file.
  for (size_t n = 0; n < full.size(); ++n) {
    // A separate copy, so that reading past the cut leaves the allocation instead of finding the
    // rest of full.
    Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    std::string error;
    EXPECT_FALSE(WavFile::Decode(prefix, "cut.wav", "cut", error)) << "prefix of " << n << " bytes";
    EXPECT_FALSE(error.empty());
  }
}

TEST(WavFileTest, CorruptedHeadersNeverYieldInconsistentClips) {
  const Bytes full = Good();
  std::mt19937 rng(1234);
  for (int round = 0; round < 2000; ++round) {
    Bytes b = full;
    // Offsets 0 to 57 are headers and the LIST payload, 58 and 59 the first sample. A hit in the
    // LIST text leaves a valid file, so decoding may succeed. The fixed seed repeats the same
    // damage on every run.
    for (int k = 0; k < 3; ++k) b[rng() % 60] = static_cast<uint8_t>(rng());  // the header region
    std::string error;
    auto clip = WavFile::Decode(b, "noise.wav", "n", error);
    if (clip) {
      EXPECT_TRUE(clip->Channels() == 1 || clip->Channels() == 2);
      EXPECT_GT(clip->Frequency(), 0);
      EXPECT_LE(clip->Data().size(), b.size());  // never more samples than bytes
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
}  // namespace fw
