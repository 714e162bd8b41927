// What a component implements to receive UI touches on its object (buttons, sliders, drag areas).
// The UiSystem finds the top-most object under a touch whose Widget is hit and calls the handlers
// of its enabled components. Points and deltas are in UI space (see UiRoot).
#pragma once

#include "engine/core/Math.h"

namespace fw {

class UiTouchHandler {
 public:
  virtual ~UiTouchHandler() = default;
  // False makes the object transparent to touches (a disabled button): they reach what lies below.
  virtual bool AcceptsTouches() const { return true; }
  virtual void OnUiPress(bool /*pressed*/, Vec2 /*uiPoint*/) {}
  // The touch ended over the object it began on without travelling far (UiSystem::clickThreshold).
  virtual void OnUiClick() {}
  virtual void OnUiDrag(Vec2 /*uiDelta*/, Vec2 /*uiPoint*/) {}
};

}  // namespace fw
