// Maps the UI's virtual portrait screen onto the real window.
//
// Scaling rule: "fit". The whole reference area (1080x1920 by default) is always visible, scaled by
// min(window width / reference width, window height / reference height) and centred. On a window
// with another aspect the spare room lies beyond the reference area on one axis (left/right on a
// landscape window, top/bottom on a tall phone); the 3D scene still fills the whole window and the
// UI may anchor to VisibleRect() to use those margins. Nothing is cropped, so no button can end up
// off-screen on any window shape.
//
// Virtual coordinates: origin at the reference area's top-left corner, Y down. The mapping is
// proportional, so it works the same for window points and drawable (high-DPI) pixels, as long as
// SetWindowSize got sizes of that same kind.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"

namespace fw::render {

class VirtualScreen {
 public:
  static constexpr glm::vec2 kDefaultReference{1080.0f, 1920.0f};

  explicit VirtualScreen(glm::vec2 reference = kDefaultReference);

  // Sizes of 0 (a minimised window) are treated as 1 so the mapping stays finite.
  void SetWindowSize(int width, int height);

  glm::vec2 Reference() const { return reference_; }
  glm::vec2 WindowSize() const { return window_; }
  float Scale() const { return scale_; }        // window units per virtual unit
  glm::vec2 Offset() const { return offset_; }  // window position of the virtual origin

  glm::vec2 ToWindow(glm::vec2 virtualPoint) const { return virtualPoint * scale_ + offset_; }
  glm::vec2 ToVirtual(glm::vec2 windowPoint) const { return (windowPoint - offset_) / scale_; }
  Rect ToWindow(const Rect& r) const;
  // The whole window in virtual units; contains the reference area.
  Rect VisibleRect() const;
  // Orthographic projection from virtual units (Y down) to clip space over the whole window.
  glm::mat4 Projection() const;

 private:
  glm::vec2 reference_;
  glm::vec2 window_{1.0f};
  float scale_ = 1.0f;
  glm::vec2 offset_{0.0f};
};

}  // namespace fw::render
