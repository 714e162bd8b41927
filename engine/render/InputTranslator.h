// Turns SDL events into InputEvent records: the mouse's left button and SDL finger events become
// touches with small reusable ids, arrows and WASD become the two axes, and a few keys become
// commands. Holds only the state needed for that (pressed keys, active touches, window size), so it
// is tested with synthetic SDL_Event structs and no display.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <SDL.h>

#include "engine/render/InputEvent.h"

namespace fw::render {

class InputTranslator {
 public:
  // Finger positions arrive normalised, so the translator needs the window size in points.
  void SetWindowSize(int width, int height);
  glm::ivec2 WindowSize() const { return windowSize_; }

  // Appends what `event` means to `out` (often nothing).
  void Translate(const SDL_Event& event, std::vector<InputEvent>& out);

  glm::vec2 Axes() const;
  int ActiveTouchCount() const { return static_cast<int>(touches_.size()); }

 private:
  // Where a touch came from: the mouse, or an SDL finger (touch device + finger id).
  struct Source {
    bool mouse = false;
    std::int64_t device = 0;
    std::int64_t finger = 0;
    bool operator<(const Source& o) const {
      if (mouse != o.mouse) return mouse < o.mouse;
      if (device != o.device) return device < o.device;
      return finger < o.finger;
    }
  };

  void TouchDown(const Source& src, glm::vec2 pos, std::vector<InputEvent>& out);
  void TouchMove(const Source& src, glm::vec2 pos, std::vector<InputEvent>& out);
  void TouchUp(const Source& src, glm::vec2 pos, std::vector<InputEvent>& out);
  void CancelAllTouches(std::vector<InputEvent>& out);
  void Key(SDL_Scancode code, bool down, bool repeat, std::vector<InputEvent>& out);
  void ReleaseAllKeys(std::vector<InputEvent>& out);
  void SetPaused(bool paused, std::vector<InputEvent>& out);
  glm::vec2 FingerToWindow(float x, float y) const;
  InputEvent Make(InputEventType type) const;

  glm::ivec2 windowSize_{540, 960};
  std::map<Source, int> touches_;  // active touches and their ids
  // One bit per axis key, so releasing A while the left arrow is still held keeps moving left.
  enum KeyBit : unsigned { kLeftArrow = 1, kA = 2, kRightArrow = 4, kD = 8, kUpArrow = 16, kW = 32,
                           kDownArrow = 64, kS = 128 };
  unsigned keys_ = 0;
  bool paused_ = false;  // minimise and background events both arrive; report the change once
};

}  // namespace fw::render
