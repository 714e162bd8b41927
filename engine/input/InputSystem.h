// The input service: queues what the platform (or a script) reports between frames and turns it
// into the state Input shows for one frame, at the start of each frame.
//
// Feeding it (the windowed front-end does it in engine/render/InputFeed.cpp): touch
// down / move / up / cancel with a finger id and a screen position in pixels (origin bottom-left),
// mouse buttons and moves (the left button becomes a touch), keys, and axis values from a source
// that computes them itself. Events apply in the order they came. Each touch and each key changes
// state at most once per frame — a tap that went down and up between two frames shows Began in
// one frame and Ended in the next — so the events past such a change wait for the next frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace fw {

class InputSystem : public EngineSystem {
 public:
  InputSystem();
  ~InputSystem() override;

  // The running engine's input system, or nullptr if nothing was fed yet.
  static InputSystem* Of();
  // The running engine's input system, created on first use. Feed it between frames: created in
  // the middle of a frame it would sort in front of the service being walked.
  static InputSystem& Get();

  void PushTouchDown(int fingerId, Vec2 position);
  void PushTouchMove(int fingerId, Vec2 position);
  void PushTouchUp(int fingerId, Vec2 position);
  void PushTouchCancel(int fingerId);
  void PushMouseButton(int button, bool down, Vec2 position);
  void PushMouseMove(Vec2 position);
  void PushKey(KeyCode key, bool down);
  // Axis values computed elsewhere (x horizontal, y vertical, each -1..1); added to the keys'.
  void PushAxes(Vec2 axes);

  void OnFrameBegin() override;
  // First of all services: the UI and game code of this frame read what it sampled.
  int Order() const override { return -1000; }

  InputScript& script() { return *script_; }
  // The UI kit's hook (Input::SetPointerOverUiQuery); kept outside any system so it can be set
  // before input arrives.
  static std::function<bool(Vec2)>& PointerOverUiQuery();
  std::size_t pendingEvents() const { return pending_.size(); }

 private:
  friend class Input;
  friend class InputScript;

  struct Event {
    enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseButton, MouseMove, Key, Axes };
    Kind kind = Kind::TouchDown;
    int id = 0;  // finger, mouse button or key
    Vec2 position{0.0f};
    bool down = false;
  };
  struct Finger {
    Touch touch;
    bool overUi = false;
  };

  // Applies one event; false when it must wait for the next frame.
  bool Apply(const Event& e);
  bool Changed(int fingerId) const;  // began or ended this frame
  Finger* Find(int fingerId);
  int FreeFingerId() const;
  void UpdateAxes(float dt);

  // Vectors, not a deque or a set: they keep their buffers, so a frame of touches allocates nothing.
  std::vector<Event> pending_;
  std::vector<Finger> fingers_;           // in the order they went down
  std::vector<Touch> touches_;            // this frame's view, primary first
  std::vector<int> changedFingers_;       // touches that began or ended this frame
  int primary_ = -1;                      // finger id of the primary touch
  int mouseFinger_ = -1;                  // the touch the mouse's left button is holding
  Vec2 mousePosition_{0.0f};
  std::array<bool, 3> buttons_{};         // buttons 1 and 2 (0 is the primary touch)
  std::array<bool, 3> buttonsDown_{}, buttonsUp_{};
  std::array<bool, static_cast<std::size_t>(KeyCode::Count)> keys_{}, keysDown_{}, keysUp_{};
  Vec2 pushedAxes_{0.0f};
  Vec2 rawAxes_{0.0f};
  Vec2 axes_{0.0f};                       // eased
  std::unique_ptr<InputScript> script_;
};

}  // namespace fw
