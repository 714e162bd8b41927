// Fuzzes the texture PNG decoder (fw::Png::Decode, libpng from memory) and Texture::LoadImage. Any
// input must be refused with a reason, or give an RGBA image within the side limit whose pixels
// survive encoding and decoding again unchanged; a texture takes the image's size.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/gfx/Png.h"
#include "engine/gfx/Texture.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Fail(const std::string& what) { fuzz::Fail("fuzz_gfx_png", what); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fw::Log::SetConsoleLevel(fw::LogLevel::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fw::PngImage image;
  std::string error;
  if (!fw::Png::Decode(data, size, image, &error)) {
    if (error.empty()) Fail("a refused image has no reason");
    return 0;
  }
  if (image.width <= 0 || image.height <= 0 || image.width > fw::Png::kMaxSide || image.height > fw::Png::kMaxSide)
    Fail("image of " + std::to_string(image.width) + "x" + std::to_string(image.height));
  if (image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    Fail("pixel buffer does not match the image size");

  std::vector<uint8_t> encoded;
  if (!fw::Png::Encode(image.width, image.height, image.rgba, encoded, &error)) Fail("cannot encode a decoded image: " + error);
  fw::PngImage again;
  if (!fw::Png::Decode(encoded.data(), encoded.size(), again, &error)) Fail("cannot decode an encoded image: " + error);
  if (again.width != image.width || again.height != image.height || again.rgba != image.rgba)
    Fail("pixels change through encoding and decoding");

  fw::Texture texture(1, 1);
  const std::vector<uint8_t> bytes(data, data + size);
  if (!texture.LoadImage(bytes, &error)) Fail("a texture refuses an image the decoder reads: " + error);
  if (texture.width() != image.width || texture.height() != image.height) Fail("the texture does not take the image's size");
  return 0;
}
