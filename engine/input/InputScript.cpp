/*
 * Builds a queue of input steps, one list per frame, which TakeFrame hands out from the front.
 * Each action calls BeginAction to pick its start and then Frame to reach or create the lists it
 * writes to. Starts are absolute frame numbers, with played_ counting the frames already gone, so
 * they stay valid as the queue shrinks. fingers_ holds where each scripted finger will be after
 * the actions queued so far.
 */
#include "engine/input/InputScript.h"

#include <algorithm>

namespace fw {

void InputScript::BeginAction() {
  const std::uint64_t end = played_ + frames_.size();
  // With played_ 10 and 3 frames queued, an action normally starts at 13. After Together() it
  // starts with the previous action, or at 10 if that start has already played.
  actionStart_ = together_ ? std::max(lastStart_, played_) : end;
  lastStart_ = actionStart_;
  together_ = false;
}

std::vector<InputScript::Step>& InputScript::Frame(std::size_t offset) {
  const std::size_t index = static_cast<std::size_t>(actionStart_ - played_) + offset;
  while (frames_.size() <= index) frames_.emplace_back();
  return frames_[index];
}

std::vector<InputScript::Step> InputScript::TakeFrame() {
  if (frames_.empty()) return {};
  std::vector<Step> frame = std::move(frames_.front());
  frames_.pop_front();
  ++played_;
  return frame;
}

void InputScript::Clear() {
  // Dropped frames count as played, so a start remembered from before lies in the past and is
  // raised to played_.
  played_ += frames_.size();
  frames_.clear();
  fingers_.clear();
  together_ = false;
}

InputScript& InputScript::TouchDown(Vec2 position, int finger) {
  BeginAction();
  Frame(0).push_back({Kind::TouchDown, finger, position, true});
  fingers_[finger] = position;
  return *this;
}

InputScript& InputScript::MoveTo(Vec2 position, int finger) { return DragTo(position, 1, finger); }

InputScript& InputScript::DragTo(Vec2 position, int frames, int finger) {
  BeginAction();
  frames = std::max(frames, 1);
  // A finger with no known position starts at the target, so every step stays there.
  const Vec2 from = fingers_.count(finger) ? fingers_[finger] : position;
  for (int i = 1; i <= frames; ++i) {
    // Counting from 1 makes the last step land on the target: 0 to 100 in 4 frames gives 25, 50,
    // 75, 100.
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    Frame(static_cast<std::size_t>(i - 1)).push_back({Kind::TouchMove, finger, from + (position - from) * t, false});
  }
  fingers_[finger] = position;
  return *this;
}

InputScript& InputScript::TouchUp(int finger) {
  BeginAction();
  const Vec2 at = fingers_.count(finger) ? fingers_[finger] : Vec2(0.0f);
  Frame(0).push_back({Kind::TouchUp, finger, at, false});
  fingers_.erase(finger);
  return *this;
}

InputScript& InputScript::TouchCancel(int finger) {
  BeginAction();
  Frame(0).push_back({Kind::TouchCancel, finger, Vec2(0.0f), false});
  fingers_.erase(finger);
  return *this;
}

InputScript& InputScript::Tap(Vec2 position, int finger) {
  TouchDown(position, finger);
  const std::uint64_t start = lastStart_;
  TouchUp(finger);
  lastStart_ = start;  // Together() after a tap joins the whole tap
  return *this;
}

InputScript& InputScript::Drag(Vec2 from, Vec2 to, int frames, int finger) {
  TouchDown(from, finger);
  // Saved because the calls below move lastStart_; restoring it lets Together() join the drag from
  // its touch-down.
  const std::uint64_t start = lastStart_;
  DragTo(to, frames, finger).TouchUp(finger);
  lastStart_ = start;
  return *this;
}

InputScript& InputScript::Wait(int frames) {
  BeginAction();
  // Creating the last frame also creates those before it, so Wait(3) on an empty queue adds three
  // empty frames.
  if (frames > 0) Frame(static_cast<std::size_t>(frames - 1));
  return *this;
}

InputScript& InputScript::KeyDown(KeyCode key) {
  BeginAction();
  Frame(0).push_back({Kind::Key, static_cast<int>(key), Vec2(0.0f), true});
  return *this;
}

InputScript& InputScript::KeyUp(KeyCode key) {
  BeginAction();
  Frame(0).push_back({Kind::Key, static_cast<int>(key), Vec2(0.0f), false});
  return *this;
}

InputScript& InputScript::KeyPress(KeyCode key) {
  KeyDown(key);
  const std::uint64_t start = lastStart_;
  KeyUp(key);
  lastStart_ = start;
  return *this;
}

InputScript& InputScript::Axes(Vec2 axes) {
  BeginAction();
  Frame(0).push_back({Kind::Axes, 0, axes, false});
  return *this;
}

InputScript& InputScript::Together() {
  // Applies to the next action only, since BeginAction resets it.
  together_ = true;
  return *this;
}

}  // namespace fw
