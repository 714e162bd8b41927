/*
 * Turns the bytes of a RIFF/WAVE file into a clip of float samples. Load reads the whole file into
 * memory and hands it to Decode, which walks the chunks, has ParseFormat check the format and
 * remembers where the samples lie. Samples are converted only after the walk has ended without an
 * error. The fmt chunk has to come before the data chunk, and other chunks are skipped by their
 * size.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace fw {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// With this tag the real format is found further into the fmt chunk; ParseFormat replaces the tag,
// so DecodeSample sees only the PCM or float one.
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Files larger than this are refused before allocating: no game sound comes near it.
constexpr uint64_t kMaxFileBytes = 512ull * 1024 * 1024;

// Assembles little-endian values byte by byte, so neither the alignment of `p` nor the byte order
// of the machine matters. Callers check that the bytes exist.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
bool IdIs(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// What DecodeSample needs to know, filled in by ParseFormat. The values can be relied on only
// after it has returned an empty string.
struct Format {
  uint16_t tag = 0;
  int channels = 0;
  int rate = 0;
  int blockAlign = 0;
  int bits = 0;
};

// Returns an empty string when the fmt chunk describes something we can decode.
std::string ParseFormat(const uint8_t* p, uint32_t size, Format& fmt) {
  if (size < 16) return "fmt chunk of " + std::to_string(size) + " bytes is shorter than 16";
  fmt.tag = ReadU16(p);
  fmt.channels = ReadU16(p + 2);
  uint32_t rate = ReadU32(p + 4);
  fmt.blockAlign = ReadU16(p + 12);
  fmt.bits = ReadU16(p + 14);
  if (fmt.tag == kFormatExtensible) {
    if (size < 40) return "extensible fmt chunk of " + std::to_string(size) + " bytes is shorter than 40";
    // The sub-format GUID starts with the plain format tag.
    fmt.tag = ReadU16(p + 24);
  }
  if (fmt.tag != kFormatPcm && fmt.tag != kFormatFloat) {
    return "unsupported sample format " + std::to_string(fmt.tag) + " (expected PCM or IEEE float)";
  }
  if (fmt.channels != 1 && fmt.channels != 2) {
    return std::to_string(fmt.channels) + " channels (expected 1 or 2)";
  }
  // Checked while still unsigned, so the cast to int below cannot overflow.
  if (rate == 0 || rate > 384000) return "sample rate " + std::to_string(rate) + " Hz is out of range";
  fmt.rate = static_cast<int>(rate);
  bool bitsOk = fmt.tag == kFormatFloat ? fmt.bits == 32
                                        : (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32);
  if (!bitsOk) {
    return std::to_string(fmt.bits) + "-bit " + (fmt.tag == kFormatFloat ? "float" : "integer") +
           " samples are not supported";
  }
  // Stereo 24-bit must give 2 * 24 / 8 = 6. This also keeps the block align above zero, which
  // Decode divides by, and means samples lie packed without gaps.
  if (fmt.blockAlign != fmt.channels * fmt.bits / 8) {
    return "block align " + std::to_string(fmt.blockAlign) + " does not match " + std::to_string(fmt.channels) +
           " channels of " + std::to_string(fmt.bits) + " bits";
  }
  return {};
}

// Reads bits / 8 bytes at `p` and scales to -1..1. Integers are divided by the size of their
// negative range, so 16-bit -32768 becomes -1 and 32767 just under 1.
float DecodeSample(const uint8_t* p, const Format& fmt) {
  if (fmt.tag == kFormatFloat) {
    uint32_t bits = ReadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // A NaN or infinity would poison the whole mix; louder than full scale is clipped as a player would.
    return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
  }
  switch (fmt.bits) {
    case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;  // 8-bit WAV is unsigned
    case 16: return static_cast<float>(static_cast<int16_t>(ReadU16(p))) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that the shift back down copies the sign:
      // FF FF FF becomes FFFFFF00 and then -1.
      int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                       static_cast<uint32_t>(p[2]) << 24) >> 8;
      return static_cast<float>(v) / 8388608.0f;
    }
    // Divided as double, since a float cannot hold every 32-bit integer exactly.
    default: return static_cast<float>(static_cast<double>(static_cast<int32_t>(ReadU32(p))) / 2147483648.0);
  }
}

}  // namespace

std::shared_ptr<AudioClip> WavFile::Decode(std::span<const uint8_t> bytes, std::string_view source,
                                           std::string clipName, std::string& error) {
  auto fail = [&](const std::string& what) -> std::shared_ptr<AudioClip> {
    error = std::string(source) + ": " + what;
    return nullptr;
  };
  const uint8_t* data = bytes.data();
  const size_t total = bytes.size();
  // The length test comes first, because the two id tests read up to byte 12.
  if (total < 12 || !IdIs(data, "RIFF") || !IdIs(data + 8, "WAVE")) return fail("not a RIFF/WAVE file");
  // A RIFF size larger than the file means a truncated file; smaller means trailing bytes we ignore.
  uint64_t riffEnd = 8ull + ReadU32(data + 4);
  if (riffEnd > total) {
    return fail("RIFF size " + std::to_string(riffEnd - 8) + " runs past the end of the " + std::to_string(total) +
                "-byte file (truncated?)");
  }

  std::optional<Format> format;
  const uint8_t* samples = nullptr;
  uint32_t sampleBytes = 0;
  size_t pos = 12;
  // The condition guarantees a whole chunk header, and so the subtraction in the size check below
  // cannot go under zero.
  while (pos + 8 <= riffEnd) {
    const uint8_t* chunk = data + pos;
    uint32_t size = ReadU32(chunk + 4);
    std::string id(reinterpret_cast<const char*>(chunk), 4);
    if (size > riffEnd - pos - 8) {
      return fail("chunk '" + id + "' of " + std::to_string(size) + " bytes at offset " + std::to_string(pos) +
                  " runs past the end of the file");
    }
    if (IdIs(chunk, "fmt ")) {
      if (format) return fail("more than one fmt chunk");
      Format f;
      std::string problem = ParseFormat(chunk + 8, size, f);
      if (!problem.empty()) return fail(problem);
      format = f;
    } else if (IdIs(chunk, "data")) {
      if (!format) return fail("data chunk before the fmt chunk");
      if (samples) return fail("more than one data chunk");
      // Points into `bytes`, nothing is copied yet. An empty data chunk still sets the pointer and
      // ends as a clip with no samples.
      samples = chunk + 8;
      sampleBytes = size;
    }
    // Chunks are padded to an even size; a missing pad byte on the last chunk is tolerated.
    pos += 8ull + size + (size & 1u);
  }
  if (!format) return fail("no fmt chunk");
  if (!samples) return fail("no data chunk");

  // A trailing partial frame (seen in files cut by some editors) is dropped rather than decoded.
  size_t frames = sampleBytes / static_cast<size_t>(format->blockAlign);
  // Stereo 16-bit data of 4003 bytes gives 1000 frames and 2000 samples; the last 3 bytes are left
  // out.
  size_t count = frames * static_cast<size_t>(format->channels);
  std::vector<float> decoded(count);
  const int width = format->bits / 8;
  for (size_t i = 0; i < count; ++i) decoded[i] = DecodeSample(samples + i * static_cast<size_t>(width), *format);
  error.clear();
  return std::make_shared<AudioClip>(std::move(clipName), format->channels, format->rate, std::move(decoded));
}

std::shared_ptr<AudioClip> WavFile::Load(const std::string& path, std::string& error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path + ": cannot read (" + ec.message() + ")";
    return nullptr;
  }
  // Tested before the buffer below is allocated.
  if (size > kMaxFileBytes) {
    error = path + ": file of " + std::to_string(size) + " bytes is too large for a sound";
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // Asks for exactly the size measured above, so a file that has become shorter since then fails
  // here. An empty file passes and is rejected by Decode.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    error = path + ": cannot read";
    return nullptr;
  }
  return Decode(bytes, path, std::filesystem::path(path).stem().string(), error);
}

}  // namespace fw
