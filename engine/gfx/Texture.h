// An RGBA8 image in memory: what materials, sprites and UI widgets show, and what the painting
// tool reads and writes. Loaded from PNG files under the assets folder (`Resources::Load<Texture>
// ("textures/sky")`) or made in code.
//
// Coordinates: GetPixel/SetPixel take (x, y) from the bottom-left pixel, as texture coordinates
// run (v up). The buffer from rgba() holds rows top to bottom, as PNG files and the renderer's
// uploads expect. Changes are visible to GetPixel at once; Apply() marks them for the renderer,
// which re-uploads a texture whose version() changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

class Texture {
 public:
  enum class FilterMode : std::uint8_t { Point, Bilinear };
  enum class WrapMode : std::uint8_t { Repeat, Clamp };

  Texture() = default;
  // Filled with `fill` (transparent black by default).
  Texture(int width, int height, Color fill = Color::Clear());

  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Repeat;

  int width() const { return width_; }
  int height() const { return height_; }

  // Outside the image the wrap mode decides: Repeat wraps, Clamp takes the nearest edge pixel.
  // An empty texture reads transparent black.
  Color GetPixel(int x, int y) const;
  // Outside the image: ignored. Channels are clamped to 0..1 and stored as 8 bits.
  void SetPixel(int x, int y, const Color& color);
  // Every pixel, bottom row first, left to right.
  std::vector<Color> GetPixels() const;
  // False (nothing changed) when the count is not width × height.
  bool SetPixels(const std::vector<Color>& pixels);
  // Bilinear sample at texture coordinates (0..1, v up), wrapped or clamped.
  Color GetPixelBilinear(float u, float v) const;
  void Fill(const Color& color);
  // New size, contents cleared to transparent black; false for a size of 0 or beyond Png::kMaxSide.
  bool Reinitialize(int width, int height);

  // Marks the pixels as final for drawing.
  void Apply() { ++version_; }
  std::uint64_t version() const { return version_; }

  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  // The same buffer for code that fills whole images (the CPU compositor); Apply() afterwards.
  std::vector<std::uint8_t>& mutableRgba() { return rgba_; }

  // Replaces size and pixels with a PNG image (the texture takes the image's size) and applies.
  // False, texture unchanged, for bytes that are not a readable PNG.
  bool LoadImage(const std::vector<std::uint8_t>& pngBytes, std::string* error = nullptr);
  // The pixels as PNG file bytes; empty for an empty texture.
  std::vector<std::uint8_t> EncodeToPNG() const;
  bool SaveToFile(const std::filesystem::path& file, std::string* error = nullptr) const;
  // Null with *error set when the file is missing or not a PNG.
  static std::shared_ptr<Texture> FromFile(const std::filesystem::path& file, std::string* error = nullptr);

  // Makes `Resources::Load<Texture>` read ".png" files (done at start-up; repeat calls are harmless).
  static void RegisterLoader();

 private:
  std::size_t Offset(int x, int y) const;  // (x, y) from the bottom-left, inside the image

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> rgba_;
  std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace fw
