// Plain input records that the windowed front-end produces from SDL events, for the engine's input
// service to consume. No SDL types here.
//
// Positions are in window points (SDL's window coordinates, not high-DPI drawable pixels) with the
// origin at the window's top-left corner and Y down; `windowSize` comes along so a consumer can turn
// them into a bottom-left origin or into VirtualScreen units.
#pragma once

#include <glm/glm.hpp>

namespace fw::render {

enum class InputEventType {
  TouchBegan,
  TouchMoved,
  TouchEnded,
  TouchCanceled,          // the touch was lost (focus change, window hidden), not lifted
  AxesChanged,            // `axes` holds the new horizontal/vertical values
  Back,                   // Escape, or the phone's back button
  ToggleFullscreen,       // F11
  ToggleFrameTimeOverlay, // F3
  WindowResized,          // `windowSize` holds the new size
  Paused,                 // the app went to the background (or the window was minimised)
  Resumed,
  Quit,
};

struct InputEvent {
  InputEventType type = InputEventType::Quit;
  // Touches: small ids reused from 0 upwards while fingers are down; the mouse's left button is
  // a touch like any other, so a desktop press is usually touch 0.
  int touchId = -1;
  glm::vec2 position{0.0f};
  glm::vec2 axes{0.0f};  // x: -1 left .. +1 right, y: -1 down .. +1 up
  glm::ivec2 windowSize{0};
};

}  // namespace fw::render
