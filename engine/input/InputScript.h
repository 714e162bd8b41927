// Scripted input for headless runs and tests: a timeline of frames, each with the events the
// platform would have reported before it, consumed one frame per engine frame. Each action takes
// its own frames, after the ones already queued:
//
//   Input::Script().TouchDown({500, 800}).Wait(3).DragTo({700, 900}, 10).TouchUp();
//
// gives Began in the next frame, three Stationary frames, ten Moved frames ending at (700, 900)
// and Ended in the frame after. Fingers default to 0; Together() makes the next action start in
// the first frame of the previous one (two fingers at once):
//
//   Input::Script().Drag({100, 100}, {300, 100}, 10, 0).Together().Drag({100, 500}, {300, 500}, 10, 1);
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace fw {

class InputScript {
 public:
  explicit InputScript(InputSystem& system) : system_(system) {}

  InputScript& TouchDown(Vec2 position, int finger = 0);
  // One frame moving the finger to `position`.
  InputScript& MoveTo(Vec2 position, int finger = 0);
  // `frames` frames moving the finger in equal steps to `position` (at least one frame).
  InputScript& DragTo(Vec2 position, int frames, int finger = 0);
  InputScript& TouchUp(int finger = 0);
  InputScript& TouchCancel(int finger = 0);
  // Down, then up in the next frame.
  InputScript& Tap(Vec2 position, int finger = 0);
  // Down at `from`, `frames` frames to `to`, up in the frame after.
  InputScript& Drag(Vec2 from, Vec2 to, int frames, int finger = 0);
  InputScript& Wait(int frames);
  InputScript& KeyDown(KeyCode key);
  InputScript& KeyUp(KeyCode key);
  // Down, then up in the next frame.
  InputScript& KeyPress(KeyCode key);
  InputScript& Axes(Vec2 axes);
  // The next action starts in the first frame of the previous one instead of after the queue.
  InputScript& Together();

  // Frames still to be played.
  std::size_t framesLeft() const { return frames_.size(); }
  bool done() const { return frames_.empty(); }
  void Clear();

 private:
  friend class InputSystem;
  using Step = InputSystem::Event;
  using Kind = InputSystem::Event::Kind;
  // The frame `offset` frames after the current action's start, created when needed.
  std::vector<Step>& Frame(std::size_t offset);
  void BeginAction();
  std::vector<Step> TakeFrame();

  InputSystem& system_;
  std::deque<std::vector<Step>> frames_;
  std::uint64_t played_ = 0;       // frames consumed so far
  std::uint64_t actionStart_ = 0;  // absolute frame number of the current action's first frame
  std::uint64_t lastStart_ = 0;
  bool together_ = false;
  std::map<int, Vec2> fingers_;    // where each scripted finger last was
};

}  // namespace fw
