// Keeps the tower's figure and flags turned to the camera's current heading.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class GameController;

class AnyRotator : public Component {
 public:
  FW_COMPONENT(AnyRotator)

  Vec3 lookAt{0, 0, 0};
  Ref<GameController> gameController;
  std::vector<Ref<Transform>> flags;
  Ref<Transform> player;

  void OnStart() override;
  void OnUpdate() override;
  static void Describe(TypeBuilder<AnyRotator>& t);
};

}  // namespace fw::game
