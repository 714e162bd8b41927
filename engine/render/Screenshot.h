// Reads the current framebuffer back and saves it as a PNG (fourwalls --screenshot FILE). Call it
// after Renderer::Draw and before Window::Present, while the frame is still in the back buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace fw::render {

// RGBA rows top to bottom, alpha forced opaque.
std::vector<std::uint8_t> ReadFramebuffer(glm::ivec2 size);
bool SaveScreenshot(const std::string& path, glm::ivec2 size);

}  // namespace fw::render
