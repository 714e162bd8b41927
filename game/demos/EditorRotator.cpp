/*
 * Turns an object by dragging, with rotZ carrying the angle from frame to frame. A mouse press
 * first reloads rotZ from the object, then the first touch's phase starts, advances or ends the
 * drag. initTouch hands the starting point from Began to Moved.
 */
#include "game/demos/EditorRotator.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace fw::game {

FW_REGISTER_COMPONENT(EditorRotator)

void EditorRotator::Describe(TypeBuilder<EditorRotator>& t) {
  t.Field("editor", &EditorRotator::editor)
      .Field("isMoving", &EditorRotator::isMoving)
      .Field("rotZ", &EditorRotator::rotZ)
      .Method("OnPress", &EditorRotator::OnPress);
}

void EditorRotator::OnUpdate() {
  if (Input::GetMouseButtonDown(0) && editor) rotZ = editor->transform()->localEulerAngles().z;
  if (!isMoving || Input::touchCount() < 1) return;
  const Touch touch = Input::GetTouch(0);
  switch (touch.phase) {
    case TouchPhase::Began: initTouch = touch; break;
    case TouchPhase::Moved: {
      // isMoving may be set after the touch began; without a starting point there is no offset to
      // follow.
      if (!initTouch) break;
      deltaX = initTouch->position.x - touch.position.x;
      deltaY = initTouch->position.y - touch.position.y;
      const float radians = glm::radians(rotZ);
      // Example: at rotZ 0 just the vertical offset counts, so a finger 100 higher in y than its
      // start gives deltaY -100 and, in a 0.02 s frame, a turn of 0.02 * 3.5 * 100 = 7 degrees.
      rotZ += Time::deltaTime() * 3.5f * (deltaX * std::sin(radians) - deltaY * std::cos(radians));
      if (editor) editor->transform()->SetLocalEulerAngles(Vec3(0, 0, rotZ));
      break;
    }
    case TouchPhase::Ended: initTouch.reset(); break;
    default: break;
  }
}

}  // namespace fw::game
