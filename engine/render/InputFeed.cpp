/*
 * Passes touch, axis and Back records on to the shared InputSystem and answers false for other
 * types, leaving those to the caller.
 */
#include "engine/render/InputFeed.h"

#include "engine/input/InputSystem.h"

namespace fw::render {

bool FeedInput(const InputEvent& e, float pixelScale, int screenHeight) {
  // Scales first, then flips Y: with pixelScale 2 and screenHeight 1920, point (50, 100) becomes
  // (100, 1720).
  const auto toScreen = [&](glm::vec2 p) {
    return Vec2(p.x * pixelScale, static_cast<float>(screenHeight) - p.y * pixelScale);
  };
  switch (e.type) {
    case InputEventType::TouchBegan: InputSystem::Get().PushTouchDown(e.touchId, toScreen(e.position)); return true;
    case InputEventType::TouchMoved: InputSystem::Get().PushTouchMove(e.touchId, toScreen(e.position)); return true;
    case InputEventType::TouchEnded: InputSystem::Get().PushTouchUp(e.touchId, toScreen(e.position)); return true;
    // InputTranslator leaves a cancelled touch's position at zero, so just the id is passed on.
    case InputEventType::TouchCanceled: InputSystem::Get().PushTouchCancel(e.touchId); return true;
    case InputEventType::AxesChanged: InputSystem::Get().PushAxes(e.axes); return true;
    case InputEventType::Back:
      // Down and up together: the input service holds the up for a frame, so GetKeyDown sees one press.
      InputSystem::Get().PushKey(KeyCode::Escape, true);
      InputSystem::Get().PushKey(KeyCode::Escape, false);
      return true;
    default:
      return false;
  }
}

}  // namespace fw::render
