/*
 * Reads and writes PNG files through libpng's simplified API, with RGBA8 pixels in memory.
 * Failures are logged and returned as false.
 */
#include "engine/render/Png.h"

#include <cstring>

#include <png.h>

#include "engine/core/Log.h"

namespace fw::render {
namespace {

// Keeps decoded images within what a texture can hold and what memory allows.
constexpr png_uint_32 kMaxSide = 16384;

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  // Widening before multiplying keeps the byte count from overflowing int. A larger buffer is
  // accepted and its tail ignored.
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    Log::Error("WritePng: " + path + ": pixel buffer does not match " + std::to_string(width) + "x" +
               std::to_string(height));
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // A stride of 0 means tightly packed rows, top row first.
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    Log::Error("WritePng: cannot write " + path + ": " + image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, Image& out) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    Log::Error("ReadPng: cannot read " + path + ": " + image.message);
    png_image_free(&image);
    return false;
  }
  // Checked before the buffer is allocated, since the header alone decides its size: 16384 x 16384
  // at 4 bytes is 1 GiB.
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    Log::Error("ReadPng: " + path + ": unsupported size " + std::to_string(image.width) + "x" +
               std::to_string(image.height));
    png_image_free(&image);
    return false;
  }
  // Must be set before PNG_IMAGE_SIZE, which depends on it; libpng converts other layouts to RGBA.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    Log::Error("ReadPng: " + path + " is damaged: " + image.message);
    png_image_free(&image);
    return false;
  }
  // The output is touched only after a full decode, so a failed read leaves the caller's image as
  // it was.
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(pixels);
  return true;
}

}  // namespace fw::render
