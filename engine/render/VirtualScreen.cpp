/*
 * Derives one scale and one offset from the window size; the conversions, the visible area and the
 * projection all depend on them, so SetWindowSize has to follow a resize before they are used.
 */
#include "engine/render/VirtualScreen.h"

#include <algorithm>
#include <cassert>

#include <glm/ext/matrix_clip_space.hpp>

namespace fw::render {

VirtualScreen::VirtualScreen(glm::vec2 reference) : reference_(reference) {
  assert(reference.x > 0.0f && reference.y > 0.0f && "VirtualScreen: reference size must be positive");
  SetWindowSize(static_cast<int>(reference.x), static_cast<int>(reference.y));
}

void VirtualScreen::SetWindowSize(int width, int height) {
  window_ = glm::vec2(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
  scale_ = std::min(window_.x / reference_.x, window_.y / reference_.y);
  // Splits the spare room evenly. For a 1080x1920 reference in a 1920x1080 window the scale is
  // 0.5625, the area is 607.5 wide and the offset is (656.25, 0).
  offset_ = (window_ - reference_ * scale_) * 0.5f;
}

Rect VirtualScreen::ToWindow(const Rect& r) const {
  const glm::vec2 p = ToWindow(glm::vec2(r.x, r.y));
  return {p.x, p.y, r.w * scale_, r.h * scale_};
}

Rect VirtualScreen::VisibleRect() const {
  const glm::vec2 topLeft = ToVirtual(glm::vec2(0.0f));
  const glm::vec2 size = window_ / scale_;
  return {topLeft.x, topLeft.y, size.x, size.y};
}

glm::mat4 VirtualScreen::Projection() const {
  const Rect v = VisibleRect();
  // Y down: the top edge (v.y) maps to clip +1.
  return glm::ortho(v.x, v.x + v.w, v.y + v.h, v.y, -1.0f, 1.0f);
}

}  // namespace fw::render
