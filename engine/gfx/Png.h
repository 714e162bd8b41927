// PNG files and byte buffers to and from 8-bit RGBA pixels, through libpng's simplified API.
// Pixel rows run top to bottom, as a PNG stores them; any colour type is converted to RGBA.
// Input is outside data: sizes are checked and damaged files are rejected with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fw {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
};

class Png {
 public:
  // Largest side accepted when decoding, so a hostile header cannot ask for gigabytes.
  static constexpr int kMaxSide = 8192;

  static bool Decode(const std::uint8_t* data, std::size_t size, PngImage& out, std::string* error);
  static bool ReadFile(const std::filesystem::path& file, PngImage& out, std::string* error);
  static bool Encode(int width, int height, const std::vector<std::uint8_t>& rgba, std::vector<std::uint8_t>& out,
                     std::string* error);
  static bool WriteFile(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
                        std::string* error);
};

}  // namespace fw
