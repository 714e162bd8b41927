/*
 * Reduces a stream of SDL events to InputEvent records appended to the caller's vector, in the
 * order they arise. Translate picks the handler. Presses go through a map from source to touch id,
 * and axis keys through a bit mask whose before and after values decide whether a record is due.
 * Losing focus, minimising or going to the background empties both, so nothing stays held while
 * its release goes elsewhere. Window size must be current before finger events arrive, because
 * their positions are scaled by it.
 */
#include "engine/render/InputTranslator.h"

#include <algorithm>

namespace fw::render {

void InputTranslator::SetWindowSize(int width, int height) {
  // At least 1 on each side, so code that divides by the size in a record never meets zero.
  windowSize_ = glm::ivec2(std::max(width, 1), std::max(height, 1));
}

glm::vec2 InputTranslator::Axes() const {
  // Both keys for one direction count once, and opposite directions cancel: D with the right arrow
  // gives x = 1, and adding A brings it back to 0.
  auto held = [this](unsigned mask) { return (keys_ & mask) != 0 ? 1.0f : 0.0f; };
  return {held(kRightArrow | kD) - held(kLeftArrow | kA), held(kUpArrow | kW) - held(kDownArrow | kS)};
}

InputEvent InputTranslator::Make(InputEventType type) const {
  InputEvent e;
  e.type = type;
  e.windowSize = windowSize_;
  return e;
}

glm::vec2 InputTranslator::FingerToWindow(float x, float y) const {
  // In the default 540x960 window, a finger at (0.5, 0.25) lands on (270, 240), the same units as
  // mouse positions.
  return {x * static_cast<float>(windowSize_.x), y * static_cast<float>(windowSize_.y)};
}

void InputTranslator::Translate(const SDL_Event& event, std::vector<InputEvent>& out) {
  switch (event.type) {
    // SDL mirrors touches as mouse events (and may mirror the mouse as touches); each is taken
    // from its own source only, or every tap would count twice.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      const glm::vec2 pos(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      Source src;
      src.mouse = true;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        TouchDown(src, pos, out);
      } else {
        TouchUp(src, pos, out);
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      // Motion is passed on without checking the button; TouchMove drops it unless a press has
      // registered the mouse.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      Source src;
      src.mouse = true;
      TouchMove(src, {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}, out);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      Source src;
      // Finger ids are told apart per device, so the pair is the key; two touch devices may report
      // the same finger id.
      src.device = event.tfinger.touchId;
      src.finger = event.tfinger.fingerId;
      const glm::vec2 pos = FingerToWindow(event.tfinger.x, event.tfinger.y);
      if (event.type == SDL_FINGERDOWN) {
        TouchDown(src, pos, out);
      } else if (event.type == SDL_FINGERMOTION) {
        TouchMove(src, pos, out);
      } else {
        TouchUp(src, pos, out);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(event.key.keysym.scancode, event.type == SDL_KEYDOWN, event.key.repeat != 0, out);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          // The size is stored first because Make copies it into the WindowResized record.
          SetWindowSize(event.window.data1, event.window.data2);
          out.push_back(Make(InputEventType::WindowResized));
          break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The matching button-up and key-up events will go to another window.
          CancelAllTouches(out);
          ReleaseAllKeys(out);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          // Cancels and the axis reset go out ahead of Paused, so a consumer that stops on Paused
          // has already let go of everything. A focus loss around the same time does no harm: the
          // second pass finds nothing held and adds no records.
          CancelAllTouches(out);
          ReleaseAllKeys(out);
          SetPaused(true, out);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          SetPaused(false, out);
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      CancelAllTouches(out);
      ReleaseAllKeys(out);
      SetPaused(true, out);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(false, out);
      break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      out.push_back(Make(InputEventType::Quit));
      break;
    default:
      break;
  }
}

void InputTranslator::TouchDown(const Source& src, glm::vec2 pos, std::vector<InputEvent>& out) {
  if (touches_.count(src)) return;  // a second press without a release: keep the first touch
  // Finds the lowest free id: with 0 and 2 in use the new touch gets 1. The search ends because
  // the map is finite.
  int id = 0;
  for (bool taken = true; taken; ) {
    taken = std::any_of(touches_.begin(), touches_.end(), [&](const auto& t) { return t.second == id; });
    if (taken) ++id;
  }
  touches_[src] = id;
  InputEvent e = Make(InputEventType::TouchBegan);
  e.touchId = id;
  e.position = pos;
  out.push_back(e);
}

void InputTranslator::TouchMove(const Source& src, glm::vec2 pos, std::vector<InputEvent>& out) {
  auto it = touches_.find(src);
  if (it == touches_.end()) return;  // hovering mouse, or a finger that began elsewhere
  InputEvent e = Make(InputEventType::TouchMoved);
  e.touchId = it->second;
  e.position = pos;
  out.push_back(e);
}

void InputTranslator::TouchUp(const Source& src, glm::vec2 pos, std::vector<InputEvent>& out) {
  auto it = touches_.find(src);
  if (it == touches_.end()) return;
  InputEvent e = Make(InputEventType::TouchEnded);
  e.touchId = it->second;
  e.position = pos;
  // Erasing frees the id at once, so the next press may reuse it, even within the same batch of
  // events.
  touches_.erase(it);
  out.push_back(e);
}

void InputTranslator::CancelAllTouches(std::vector<InputEvent>& out) {
  for (const auto& [src, id] : touches_) {
    InputEvent e = Make(InputEventType::TouchCanceled);
    e.touchId = id;
    out.push_back(e);
  }
  // With the map empty, a late move or release from a cancelled source is ignored, so no touch
  // ends twice.
  touches_.clear();
}

void InputTranslator::Key(SDL_Scancode code, bool down, bool repeat, std::vector<InputEvent>& out) {
  // Axes are compared around the change so that a record means a real difference. With A and the
  // left arrow down, releasing A takes keys_ from 3 to 1 and x stays -1, so nothing is sent.
  // Auto-repeat sets a bit already set and is silent too.
  const glm::vec2 before = Axes();
  unsigned bit = 0;
  switch (code) {
    case SDL_SCANCODE_LEFT: bit = kLeftArrow; break;
    case SDL_SCANCODE_A: bit = kA; break;
    case SDL_SCANCODE_RIGHT: bit = kRightArrow; break;
    case SDL_SCANCODE_D: bit = kD; break;
    case SDL_SCANCODE_UP: bit = kUpArrow; break;
    case SDL_SCANCODE_W: bit = kW; break;
    case SDL_SCANCODE_DOWN: bit = kDownArrow; break;
    case SDL_SCANCODE_S: bit = kS; break;
    default:
      // Commands fire once per press; held keys repeat and must not toggle back and forth.
      if (!down || repeat) return;
      if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK) {
        out.push_back(Make(InputEventType::Back));
      } else if (code == SDL_SCANCODE_F11) {
        out.push_back(Make(InputEventType::ToggleFullscreen));
      } else if (code == SDL_SCANCODE_F3) {
        out.push_back(Make(InputEventType::ToggleFrameTimeOverlay));
      }
      return;
  }
  keys_ = down ? (keys_ | bit) : (keys_ & ~bit);
  const glm::vec2 after = Axes();
  if (after != before) {
    InputEvent e = Make(InputEventType::AxesChanged);
    e.axes = after;
    out.push_back(e);
  }
}

void InputTranslator::ReleaseAllKeys(std::vector<InputEvent>& out) {
  const glm::vec2 before = Axes();
  keys_ = 0;
  // Opposite keys held together already read as zero, so no record is needed, though their bits
  // are still cleared above.
  if (before != glm::vec2(0.0f)) {
    InputEvent e = Make(InputEventType::AxesChanged);
    e.axes = glm::vec2(0.0f);
    out.push_back(e);
  }
}

void InputTranslator::SetPaused(bool paused, std::vector<InputEvent>& out) {
  if (paused_ == paused) return;
  paused_ = paused;
  out.push_back(Make(paused ? InputEventType::Paused : InputEventType::Resumed));
}

}  // namespace fw::render
