/*
 * Stores an image as four bytes per pixel and converts to and from float colours at the edges.
 * Pixel reads and writes go through Offset, which flips the bottom-up y into the top-down buffer,
 * while PNG loading and saving pass the buffer along unflipped. The buffer length stays width ×
 * height × 4, so size and bytes are replaced together. Only LoadImage calls Apply itself; after
 * other edits the caller does.
 */
#include "engine/gfx/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Resources.h"
#include "engine/gfx/Png.h"

namespace fw {
namespace {

std::uint8_t ToByte(float v) {
  if (!(v > 0.0f)) return 0;  // also NaN
  if (v >= 1.0f) return 255;
  // Rounds to nearest, so a byte turned into a float and back keeps its value; 0.5 gives 127.5 and
  // is stored as 128.
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

float ToFloat(std::uint8_t b) { return static_cast<float>(b) / 255.0f; }

int WrapIndex(int i, int size, Texture::WrapMode mode) {
  if (mode == Texture::WrapMode::Clamp) return std::clamp(i, 0, size - 1);
  int r = i % size;
  // The C++ remainder takes the sign of i: with size 4, -1 gives -1 and becomes 3, while -4 gives
  // 0 and stays.
  return r < 0 ? r + size : r;
}

Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The initialiser registers the loader during static initialisation; the bool only gives that call
// a place to run.
[[maybe_unused]] const bool kLoaderRegistered = (Texture::RegisterLoader(), true);

}  // namespace

Texture::Texture(int width, int height, Color fill) {
  // A rejected size leaves the default 0 × 0 texture, which reads as transparent black.
  if (Reinitialize(width, height)) Fill(fill);
}

std::size_t Texture::Offset(int x, int y) const {
  // Stored top row first; y counts from the bottom.
  const int row = height_ - 1 - y;
  // In a 4 × 3 image, (1, 0) lies in stored row 2, so its offset is (2 * 4 + 1) * 4 = 36.
  return (static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
}

Color Texture::GetPixel(int x, int y) const {
  if (width_ == 0 || height_ == 0) return Color::Clear();
  x = WrapIndex(x, width_, wrapMode);
  y = WrapIndex(y, height_, wrapMode);
  const std::uint8_t* p = &rgba_[Offset(x, y)];
  return {ToFloat(p[0]), ToFloat(p[1]), ToFloat(p[2]), ToFloat(p[3])};
}

void Texture::SetPixel(int x, int y, const Color& color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &rgba_[Offset(x, y)];
  p[0] = ToByte(color.r);
  p[1] = ToByte(color.g);
  p[2] = ToByte(color.b);
  p[3] = ToByte(color.a);
}

std::vector<Color> Texture::GetPixels() const {
  std::vector<Color> out;
  out.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.push_back(GetPixel(x, y));
  return out;
}

bool Texture::SetPixels(const std::vector<Color>& pixels) {
  if (pixels.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) return false;
  std::size_t i = 0;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, pixels[i++]);
  return true;
}

Color Texture::GetPixelBilinear(float u, float v) const {
  if (width_ == 0 || height_ == 0 || !std::isfinite(u) || !std::isfinite(v)) return Color::Clear();
  // Pixel centres sit at (i + 0.5) / size.
  const float fx = u * static_cast<float>(width_) - 0.5f;
  const float fy = v * static_cast<float>(height_) - 0.5f;
  // Floor rather than a plain cast keeps the blend weights in 0..1 left of the first centre. At u
  // = 0, fx is -0.5, so x0 is -1 and tx 0.5; GetPixel then resolves column -1 by the wrap mode.
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0);
  const float ty = fy - static_cast<float>(y0);
  const Color bottom = Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
  const Color top = Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
  return Lerp(bottom, top, ty);
}

void Texture::Fill(const Color& color) {
  const std::uint8_t px[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  for (std::size_t i = 0; i < rgba_.size(); i += 4) std::copy(px, px + 4, rgba_.begin() + static_cast<long>(i));
}

bool Texture::Reinitialize(int width, int height) {
  // Checked before any member is written, so a refused size keeps the old image.
  if (width <= 0 || height <= 0 || width > Png::kMaxSide || height > Png::kMaxSide) return false;
  width_ = width;
  height_ = height;
  rgba_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  return true;
}

bool Texture::LoadImage(const std::vector<std::uint8_t>& pngBytes, std::string* error) {
  PngImage image;
  // Decoding goes into a local image, so a failure leaves this texture's size and pixels alone.
  if (!Png::Decode(pngBytes.data(), pngBytes.size(), image, error)) return false;
  width_ = image.width;
  height_ = image.height;
  rgba_ = std::move(image.rgba);
  Apply();
  return true;
}

std::vector<std::uint8_t> Texture::EncodeToPNG() const {
  std::vector<std::uint8_t> out;
  if (width_ == 0 || height_ == 0) return out;
  Png::Encode(width_, height_, rgba_, out, nullptr);
  return out;
}

bool Texture::SaveToFile(const std::filesystem::path& file, std::string* error) const {
  if (width_ == 0 || height_ == 0) {
    if (error) *error = "cannot save an empty texture to " + file.string();
    return false;
  }
  return Png::WriteFile(file, width_, height_, rgba_, error);
}

std::shared_ptr<Texture> Texture::FromFile(const std::filesystem::path& file, std::string* error) {
  PngImage image;
  if (!Png::ReadFile(file, image, error)) return nullptr;
  auto texture = std::make_shared<Texture>();
  // The name is the file name without folder or extension.
  texture->name = file.stem().string();
  texture->width_ = image.width;
  texture->height_ = image.height;
  texture->rgba_ = std::move(image.rgba);
  return texture;
}

void Texture::RegisterLoader() {
  Resources::RegisterLoader<Texture>(
      {".png"}, [](const std::filesystem::path& file, std::string* error) { return FromFile(file, error); });
}

}  // namespace fw
