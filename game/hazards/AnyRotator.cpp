/*
 * Each frame copies the camera container's local y angle onto the player figure and the flags,
 * whose x and z angles come from lookAt, zeroed at start.
 */
#include "game/hazards/AnyRotator.h"

#include "engine/core/GameObject.h"
#include "game/battle/GameController.h"

namespace fw::game {

void AnyRotator::Describe(TypeBuilder<AnyRotator>& t) {
  t.Field("lookAt", &AnyRotator::lookAt)
      .Field("gameController", &AnyRotator::gameController)
      .Field("flags", &AnyRotator::flags)
      .Field("player", &AnyRotator::player);
}
FW_REGISTER_COMPONENT(AnyRotator)

void AnyRotator::OnStart() {
  lookAt = Vec3(0, 0, 0);
  gameController = GameController::Instance;
}

void AnyRotator::OnUpdate() {
  // Without a controller or camera container nothing is turned, and the figures keep their last
  // rotation.
  if (!gameController || !gameController->cameraContainer) return;
  const float y = gameController->cameraContainer->transform()->localEulerAngles().y;
  if (player) player->SetLocalEulerAngles(Vec3(lookAt.x, y, lookAt.z));
  lookAt.y = y;
  for (const Ref<Transform>& flag : flags)
    if (flag) flag->SetLocalEulerAngles(lookAt);
}

}  // namespace fw::game
