// Reading RIFF/WAVE files into clips. WAV files are outside input: every chunk size is checked
// against the bytes actually present and a bad file is rejected with a message, never trusted.
// Supported: PCM 8/16/24/32-bit integer and 32-bit float (plain or WAVE_FORMAT_EXTENSIBLE), mono or stereo.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace fw {

class WavFile {
 public:
  // Decodes a whole file image. `source` names the file in error messages; the clip is named
  // `clipName`. On failure returns nullptr and sets `error` to "<source>: <what is wrong>".
  static std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, std::string_view source,
                                           std::string clipName, std::string& error);

  // Reads and decodes a file; the clip is named after the file name without its extension.
  static std::shared_ptr<AudioClip> Load(const std::string& path, std::string& error);
};

}  // namespace fw
