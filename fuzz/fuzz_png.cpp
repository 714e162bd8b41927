// Fuzzes the PNG file reader (fw::Png::ReadFile: libpng's simplified API) on whole files. Any
// input must be refused with a reason naming the file, or give an RGBA image of the size it reports
// within the side limit.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/gfx/Png.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Fail(const std::string& what) { fuzz::Fail("fuzz_png", what); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fw::Log::SetConsoleLevel(fw::LogLevel::Error);
  fuzz::ScratchFolder("png");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // ReadFile reads files, so each input goes through one scratch file.
  const std::string file = (fuzz::ScratchRoot() / "fuzz.png").string();
  fuzz::WriteFile(file, data, size);
  fw::PngImage image;
  std::string error;
  const bool ok = fw::Png::ReadFile(file, image, &error);
  if (!ok) {
    if (error.find(file) == std::string::npos) Fail("a refused file has no reason naming it");
    return 0;
  }
  if (image.width <= 0 || image.height <= 0 || image.width > fw::Png::kMaxSide || image.height > fw::Png::kMaxSide)
    Fail("image of " + std::to_string(image.width) + "x" + std::to_string(image.height));
  if (image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    Fail("pixel buffer does not match the image size");
  return 0;
}
