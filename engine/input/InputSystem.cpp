/*
 * Queues reported events and, once per frame, turns them into the touches, buttons, keys and axes
 * that are valid for that frame. The Push methods append to pending_. OnFrameBegin drops last
 * frame's one-frame state, adds the script's events, then applies the queue from the front until
 * Apply refuses one; that event and those behind it stay queued. After that it rebuilds touches_
 * and eases the axes. Nothing here locks, so feeding and OnFrameBegin must not run at the same
 * time.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"

namespace fw {

std::function<bool(Vec2)>& InputSystem::PointerOverUiQuery() {
  static std::function<bool(Vec2)> query;
  return query;
}

namespace {
// The constant exists for its initialiser: the comma expression registers a reset that empties the
// hook, then yields true.
[[maybe_unused]] const bool kReset =
    (Engine::RegisterStaticReset([] { InputSystem::PointerOverUiQuery() = nullptr; }), true);

bool Ended(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }
}  // namespace

InputSystem::InputSystem() : script_(std::make_unique<InputScript>(*this)) {}
// Defined here because destroying script_ needs the complete InputScript, which the header does
// not include.
InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Of() {
  Engine* e = Engine::TryGet();
  return e ? e->GetSystem<InputSystem>() : nullptr;
}

InputSystem& InputSystem::Get() { return Engine::Get().GetOrAddSystem<InputSystem>(); }

// Pushing changes no visible state. Apply reads `down` for mouse buttons and keys only, and
// ignores the zero position of a cancel.
void InputSystem::PushTouchDown(int fingerId, Vec2 position) { pending_.push_back({Event::Kind::TouchDown, fingerId, position, true}); }
void InputSystem::PushTouchMove(int fingerId, Vec2 position) { pending_.push_back({Event::Kind::TouchMove, fingerId, position, false}); }
void InputSystem::PushTouchUp(int fingerId, Vec2 position) { pending_.push_back({Event::Kind::TouchUp, fingerId, position, false}); }
void InputSystem::PushTouchCancel(int fingerId) { pending_.push_back({Event::Kind::TouchCancel, fingerId, Vec2(0.0f), false}); }
void InputSystem::PushMouseButton(int button, bool down, Vec2 position) {
  pending_.push_back({Event::Kind::MouseButton, button, position, down});
}
void InputSystem::PushMouseMove(Vec2 position) { pending_.push_back({Event::Kind::MouseMove, 0, position, false}); }
void InputSystem::PushKey(KeyCode key, bool down) { pending_.push_back({Event::Kind::Key, static_cast<int>(key), Vec2(0.0f), down}); }
void InputSystem::PushAxes(Vec2 axes) { pending_.push_back({Event::Kind::Axes, 0, axes, false}); }

// The pointer goes into fingers_, so adding or erasing a finger invalidates it.
InputSystem::Finger* InputSystem::Find(int fingerId) {
  for (Finger& f : fingers_)
    if (f.touch.fingerId == fingerId) return &f;
  return nullptr;
}

// Lowest id not in fingers_: with 0 and 2 present it gives 1. A touch that ended this frame still
// occupies its id until the next OnFrameBegin.
int InputSystem::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (const Finger& f : fingers_) used = used || f.touch.fingerId == id;
    if (!used) return id;
  }
}

bool InputSystem::Changed(int fingerId) const {
  return std::find(changedFingers_.begin(), changedFingers_.end(), fingerId) != changedFingers_.end();
}

// True means the event is used up, including when it is dropped as meaningless; false means it
// must be offered again next frame.
bool InputSystem::Apply(const Event& e) {
  switch (e.kind) {
    case Event::Kind::TouchDown: {
      // After an up in this frame, a new down waits until OnFrameBegin has removed the ended
      // touch, so it starts a fresh one.
      if (Changed(e.id)) return false;
      if (Finger* f = Find(e.id)) {
        // Down for a finger that is already down: the platform lost an up; treat it as a move.
        f->touch.deltaPosition += e.position - f->touch.position;
        f->touch.position = e.position;
        if (f->touch.phase != TouchPhase::Began) f->touch.phase = TouchPhase::Moved;
        return true;
      }
      Finger f;
      f.touch = {e.id, e.position, Vec2(0.0f), TouchPhase::Began};
      // Asked once, at the down position; later moves leave overUi as it was.
      if (const auto& query = PointerOverUiQuery()) f.overUi = query(e.position);
      // Primary only when no other finger is down.
      if (primary_ < 0 && std::none_of(fingers_.begin(), fingers_.end(), [](const Finger& g) { return !Ended(g.touch); }))
        primary_ = e.id;
      fingers_.push_back(f);
      changedFingers_.push_back(e.id);
      return true;
    }
    case Event::Kind::TouchMove: {
      Finger* f = Find(e.id);
      if (!f) return true;  // a move for no touch: nothing to do
      // Waits behind the end of its touch; next frame the finger is gone and the move is dropped,
      // unless it is down again.
      if (Ended(f->touch)) return false;
      f->touch.deltaPosition += e.position - f->touch.position;
      f->touch.position = e.position;
      // A move in the frame of the down keeps Began: down at (500, 800), then a move to (510,
      // 800), shows Began at (510, 800) with a delta of (10, 0).
      if (f->touch.phase != TouchPhase::Began) f->touch.phase = TouchPhase::Moved;
      return true;
    }
    case Event::Kind::TouchUp:
    case Event::Kind::TouchCancel: {
      Finger* f = Find(e.id);
      if (!f) return true;
      if (Changed(e.id)) return false;
      // An up brings a final position that counts as movement; a cancel keeps the last known one.
      if (e.kind == Event::Kind::TouchUp) {
        f->touch.deltaPosition += e.position - f->touch.position;
        f->touch.position = e.position;
      }
      f->touch.phase = e.kind == Event::Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
      changedFingers_.push_back(e.id);
      return true;
    }
    case Event::Kind::MouseButton: {
      mousePosition_ = e.position;
      if (e.id == 0) {
        // The left button is a touch like a finger.
        if (e.down) {
          if (mouseFinger_ >= 0) return true;
          const int id = FreeFingerId();
          if (!Apply({Event::Kind::TouchDown, id, e.position, true})) return false;
          mouseFinger_ = id;
          return true;
        }
        if (mouseFinger_ < 0) return true;
        // mouseFinger_ is cleared only once the up is accepted. For a click within one frame the
        // up is refused, and the retry still needs the id.
        if (!Apply({Event::Kind::TouchUp, mouseFinger_, e.position, false})) return false;
        mouseFinger_ = -1;
        return true;
      }
      // Button 0 has returned above, so only 1 and 2 get past this check and buttons_[0] stays
      // false.
      if (e.id < 0 || e.id > 2) return true;
      const auto b = static_cast<std::size_t>(e.id);
      if (buttons_[b] == e.down) return true;
      if (buttonsDown_[b] || buttonsUp_[b]) return false;
      buttons_[b] = e.down;
      (e.down ? buttonsDown_ : buttonsUp_)[b] = true;
      return true;
    }
    case Event::Kind::MouseMove:
      mousePosition_ = e.position;
      if (mouseFinger_ >= 0) return Apply({Event::Kind::TouchMove, mouseFinger_, e.position, false});
      return true;
    case Event::Kind::Key: {
      if (e.id <= 0 || e.id >= static_cast<int>(KeyCode::Count)) return true;
      const auto k = static_cast<std::size_t>(e.id);
      // Repeated downs of a held key end here, so keysDown_ marks only the frame of the real
      // change.
      if (keys_[k] == e.down) return true;
      if (keysDown_[k] || keysUp_[k]) return false;
      keys_[k] = e.down;
      (e.down ? keysDown_ : keysUp_)[k] = true;
      return true;
    }
    case Event::Kind::Axes:
      // Infinities become -1 or 1 in the clamp, so the check below is for NaN, which zeroes both
      // components. The value persists across frames until the next PushAxes; a source must push
      // zero to let go.
      pushedAxes_ = glm::clamp(e.position, Vec2(-1.0f), Vec2(1.0f));
      if (!std::isfinite(pushedAxes_.x) || !std::isfinite(pushedAxes_.y)) pushedAxes_ = Vec2(0.0f);
      return true;
  }
  return true;
}

void InputSystem::OnFrameBegin() {
  // Last frame's ended touches go; the rest start the frame still.
  std::erase_if(fingers_, [](const Finger& f) { return Ended(f.touch); });
  // The primary keeps its id through the frame showing its end. A finger still held is not
  // promoted: the next primary is one that goes down while no other is held.
  if (primary_ >= 0 && !Find(primary_)) primary_ = -1;
  for (Finger& f : fingers_) {
    f.touch.phase = TouchPhase::Stationary;
    f.touch.deltaPosition = Vec2(0.0f);
  }
  changedFingers_.clear();
  // Only the change flags are cleared; buttons_ and keys_ carry held state over.
  buttonsDown_ = {};
  buttonsUp_ = {};
  keysDown_ = {};
  keysUp_ = {};

  // The script's frame joins whatever the platform reported, after it.
  for (const Event& e : script_->TakeFrame()) pending_.push_back(e);
  std::size_t applied = 0;
  // Indexed because Apply may grow pending_. One refusal stops everything behind it, which keeps
  // the order: with down 0, up 0, key W queued, this frame applies the down and the next one the
  // other two.
  while (applied < pending_.size()) {
    const Event e = pending_[applied];  // a copy: the UI query inside may feed more events
    if (!Apply(e)) break;
    ++applied;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(applied));

  touches_.clear();
  if (const Finger* p = Find(primary_)) touches_.push_back(p->touch);
  for (const Finger& f : fingers_)
    if (f.touch.fingerId != primary_) touches_.push_back(f.touch);
  // A primary touch overrides whatever position mouse events left.
  if (const Finger* p = Find(primary_)) mousePosition_ = p->touch.position;
  UpdateAxes(Time::unscaledDeltaTime());
}

namespace {
// Two keys for the same side count once, and opposite sides cancel to 0.
float KeyAxis(const std::array<bool, static_cast<std::size_t>(KeyCode::Count)>& keys, KeyCode negA, KeyCode negB,
              KeyCode posA, KeyCode posB) {
  auto down = [&keys](KeyCode k) { return keys[static_cast<std::size_t>(k)]; };
  return (down(posA) || down(posB) ? 1.0f : 0.0f) - (down(negA) || down(negB) ? 1.0f : 0.0f);
}

// With dt 0.1 the step is 3 * 0.1 = 0.3. Going from 0.6 towards -1 first drops to 0, then takes
// that step in the same call.
float Ease(float value, float target, float dt) {
  constexpr float kSensitivity = 3.0f, kGravity = 3.0f;
  if (target != 0.0f) {
    if (value != 0.0f && (value > 0) != (target > 0)) value = 0;  // snap on reversal
    return math::MoveTowards(value, target, kSensitivity * dt);
  }
  return math::MoveTowards(value, 0.0f, kGravity * dt);
}
}  // namespace

// Keys and pushed values add before the clamp: D with a pushed 0.5 gives 1, with -0.5 gives 0.5.
// axes_ continues from its previous value, so a second call in a frame would ease twice.
void InputSystem::UpdateAxes(float dt) {
  const Vec2 raw = glm::clamp(
      Vec2(KeyAxis(keys_, KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D),
           KeyAxis(keys_, KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W)) + pushedAxes_,
      Vec2(-1.0f), Vec2(1.0f));
  rawAxes_ = raw;
  axes_ = Vec2(Ease(axes_.x, raw.x, dt), Ease(axes_.y, raw.y, dt));
}

}  // namespace fw
