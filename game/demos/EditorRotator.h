// Turns the `editor` object about its z axis while its control is held (isMoving, set by OnPress)
// and the first finger moves: the turn each frame follows the finger's offset from where it began,
// measured against the current angle, so circling the finger turns the object round.
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class EditorRotator : public Component {
 public:
  FW_COMPONENT(EditorRotator)
  static void Describe(TypeBuilder<EditorRotator>& t);

  std::optional<Touch> initTouch;
  Ref<GameObject> editor;
  bool isMoving = false;
  float deltaX = 0, deltaY = 0;
  float rotZ = 0;  // degrees
  float xx = 0, yy = 0;

  void OnPress(bool isPressed) { isMoving = isPressed; }
  void OnUpdate() override;
};

}  // namespace fw::game
