// PNG files to and from 8-bit RGBA pixel buffers (libpng). Rows are top to bottom, 4 bytes a pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw::render {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// False with an error line when the file cannot be written or the buffer is smaller than w*h*4.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
// False with an error line naming the file for a missing, truncated or non-PNG file; any PNG colour
// type is converted to RGBA.
bool ReadPng(const std::string& path, Image& out);

}  // namespace fw::render
