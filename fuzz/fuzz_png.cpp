// Fuzzes the PNG reader (libpng's simplified API behind fw::render::ReadPng) on whole files. Any
// input must be refused with a log line, or give an RGBA image of the size it reports within the
// side limit.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Png.h"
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
  // ReadPng reads files, so each input goes through one scratch file.
  const std::string file = (fuzz::ScratchRoot() / "fuzz.png").string();
  fuzz::WriteFile(file, data, size);
  fw::LogCapture log;
  fw::render::Image image;
  const bool ok = fw::render::ReadPng(file, image);
  if (!ok) {
    if (log.Lines().empty() || !log.Contains(file)) Fail("a refused file has no error line naming it");
    return 0;
  }
  if (image.width <= 0 || image.height <= 0 || image.width > 16384 || image.height > 16384)
    Fail("image of " + std::to_string(image.width) + "x" + std::to_string(image.height));
  if (image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    Fail("pixel buffer does not match the image size");
  return 0;
}
