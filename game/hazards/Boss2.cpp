/*
 * Moves a boss about the wall of its side. Each jump places it through TeleportOnWall, brings the
 * flash to the new spot and starts DelayAnim to restart the attack. In OnStart the spawner and the
 * Enemy must be set before Teleport, which takes the wall's frame from the one and the side from
 * the other.
 */
#include "game/hazards/Boss2.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/BattleFx.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/hazards/BossTeleport.h"
#include "game/hazards/HazardSounds.h"

namespace fw::game {

void Boss2::Describe(TypeBuilder<Boss2>& t) {
  t.Field("teleportTimer", &Boss2::teleportTimer)
      .Field("gameController", &Boss2::gameController)
      .Field("mobSpawner", &Boss2::mobSpawner)
      .Field("finalPos", &Boss2::finalPos)
      .Field("myScript", &Boss2::myScript)
      .Field("myParticle", &Boss2::myParticle);
  t.Method("Teleport", &Boss2::Teleport)
      .Method("GetHit", &Boss2::GetHit)
      .Method("CallAnimation", &Boss2::CallAnimation);
}
FW_REGISTER_COMPONENT(Boss2)

void Boss2::OnStart() {
  gameController = GameController::Instance;
  // The flash leaves the boss so it stays where the boss landed. It goes under the mob container
  // rather than the scene root, so clearing the mobs at a level's start takes it too.
  if (myParticle)
    myParticle->transform()->SetParent(gameController ? gameController->botContainer.Get() : nullptr, true);
  mobSpawner = gameController ? gameController->mobSpawner : Ref<MobSpawner>();
  myScript = GetComponent<Enemy>();
  Teleport();
  if (myScript) fx::SetAnimatorSpeed(myScript->animator, 2);
}

void Boss2::OnUpdate() {
  teleportTimer += Time::deltaTime();
  if (teleportTimer >= 0.7f) teleportTimer = 0;
}

void Boss2::Teleport() {
  const int side = myScript ? myScript->mySide : 0;
  finalPos = hazards::TeleportOnWall(*transform(), side, mobSpawner, gameController);
  // Placed after the jump, so it uses the new position, offset along the boss's own up axis. The
  // flash is no longer a child of the boss and would otherwise stay at the old spot.
  if (myParticle) myParticle->transform()->SetPosition(transform()->position() + transform()->up());
  StartRoutine(hazards::DelayAnim(myScript));
  hazards::PlaySound(&SoundManager::soundFlash);
}

void Boss2::GetHit() {
  // At zero hit points or below, the flash is destroyed by hand, because it was moved out of the
  // boss and does not go with it. A boss without an Enemy takes the other branch and jumps.
  if (myScript && myScript->HP <= 0) {
    if (myParticle) Destroy(myParticle.Get());
  } else {
    Teleport();
  }
  teleportTimer = 0;
}

void Boss2::CallAnimation() { StartRoutine(hazards::DelayAnim(myScript)); }

std::string Boss2::ContentProblem() const {
  if (!GetComponent<Enemy>()) return "myScript: the teleporter needs an Enemy on its object";
  return {};
}

}  // namespace fw::game
