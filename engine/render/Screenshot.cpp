/*
 * Reads the bound GL framebuffer into memory and writes it out as a PNG. SaveScreenshot gets its
 * pixels from ReadFramebuffer, which takes an empty result to mean an unusable size, so the file
 * is written only for a positive width and height.
 */
#include "engine/render/Screenshot.h"

#include <algorithm>
#include <string>

#include "engine/render/Gl.h"

#include "engine/core/Log.h"
#include "engine/gfx/Png.h"

namespace fw::render {

std::vector<std::uint8_t> ReadFramebuffer(glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0) return {};
  const auto row = static_cast<std::size_t>(size.x) * 4;
  const auto rows = static_cast<std::size_t>(size.y);
  std::vector<std::uint8_t> gl(row * rows);
  // Rows must arrive tightly packed, because the buffer holds exactly width * 4 bytes per row. The
  // setting stays at 1 afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  GLint target = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &target);
  // The window's own framebuffer is read from the back buffer, where the frame was just drawn.
  if (target == 0) glReadBuffer(GL_BACK);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, gl.data());
  // GL counts rows from the bottom; PNG from the top.
  std::vector<std::uint8_t> out(row * rows);
  for (std::size_t y = 0; y < rows; ++y) {
    // With 3 rows, output row 0 comes from GL row 2 and output row 2 from GL row 0.
    std::copy_n(gl.begin() + static_cast<std::ptrdiff_t>(row * (rows - 1 - y)), row,
                out.begin() + static_cast<std::ptrdiff_t>(row * y));
  }
  // Alpha left behind by blending would make parts of the picture see-through.
  for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}

bool SaveScreenshot(const std::string& path, glm::ivec2 size) {
  const std::vector<std::uint8_t> pixels = ReadFramebuffer(size);
  if (pixels.empty()) {
    Log::Error("Screenshot: nothing to read for " + path);
    return false;
  }
  if (std::string error; !Png::WriteFile(path, size.x, size.y, pixels, &error)) {
    Log::Error("Screenshot: " + error);
    return false;
  }
  Log::Info("Screenshot: saved " + path);
  return true;
}

}  // namespace fw::render
