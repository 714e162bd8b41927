// The static input facade game code reads: touches with their phases, the mouse (its left button
// is the primary touch, so desktop and phone play alike), keys and the two movement axes.
// Everything is sampled once per frame, at the start of the frame, by the InputSystem; reading
// needs no setup and reads "nothing pressed" until some input arrives.
//
// Primary touch: the touch that went down while no other touch was down. It stays primary until it
// is lifted; GetMouseButton(0) and mousePosition follow it. Further fingers are extra touches.
//
// Positions are screen pixels, origin at the bottom-left (see Screen).
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

class InputScript;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = -1;
  Vec2 position{0.0f};
  Vec2 deltaPosition{0.0f};  // moved since the last frame
  TouchPhase phase = TouchPhase::Canceled;
};

enum class KeyCode {
  None, Escape, Return, Space, Backspace, Tab, LeftShift, LeftControl,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count,
};

class Input {
 public:
  // Touches of this frame, primary first, then in the order they went down. A touch that ended
  // is still listed, in phase Ended or Canceled, during the frame it ended.
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  // The primary touch, or nullptr.
  static const Touch* primaryTouch();

  // Button 0 is the primary touch; 1 and 2 are the mouse's right and middle buttons.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButtonUp(int button);    // came up this frame
  // The primary touch's position while there is one, else where the mouse last was (z = 0).
  static Vec3 mousePosition();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);

  // "Horizontal" (left/right arrows, A/D) and "Vertical" (up/down arrows, W/S), each -1..1.
  // GetAxis eases towards the keys at 3 units per second and snaps to 0 on reversal; GetAxisRaw
  // is the keys themselves. Another name logs an error once and reads 0.
  static float GetAxis(std::string_view axis);
  static float GetAxisRaw(std::string_view axis);

  // The UI kit's hook: does a screen point lie over a UI element that takes touches? Asked when a
  // touch begins; the answer stays with that touch.
  static void SetPointerOverUiQuery(std::function<bool(Vec2)> query);
  // Whether that touch began over UI (or the UI claimed it). fingerId -1: the primary touch, or,
  // with no touch, the mouse position now.
  static bool IsPointerOverUI(int fingerId = -1);
  // Marks a live touch as taken by the UI, for UI code that decides later than the query.
  static void ClaimPointer(int fingerId);

  // Scripted input for headless runs and tests: actions queued frame by frame (see InputScript).
  static InputScript& Script();
};

}  // namespace fw
