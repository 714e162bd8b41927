/*
 * Fires a volley of physics objects from this object's position: each force record makes one copy
 * of the template and pushes it once in the x-y plane. Nothing is fired unless the controller
 * reports the bonus level as on, so SpawnBonus does nothing at other times.
 */
#include "game/hazards/BonusSpawner.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/GameController.h"
#include "game/hazards/HazardSounds.h"

namespace fw::game {

void BonusSpawner::ForceInfo::DescribeRecord(TypeBuilder<ForceInfo>& t) {
  t.Field("force", &ForceInfo::force).Field("angle", &ForceInfo::angle);
}

void BonusSpawner::Describe(TypeBuilder<BonusSpawner>& t) {
  t.Field("gameController", &BonusSpawner::gameController)
      .Field("currentBomb", &BonusSpawner::currentBomb)
      .Field("bombTemplate", &BonusSpawner::bombTemplate)
      .Field("forces", &BonusSpawner::forces)
      .Field("timer", &BonusSpawner::timer)
      .Field("cannon", &BonusSpawner::cannon);
  t.Method("SpawnBonus", &BonusSpawner::SpawnBonus);
}
FW_REGISTER_COMPONENT(BonusSpawner)

void BonusSpawner::OnStart() { gameController = GameController::Instance; }

void BonusSpawner::SpawnBonus() {
  // Falls back to the global instance, so a volley asked for before OnStart has run still finds
  // the controller.
  GameController* gc = gameController ? gameController.Get() : GameController::Instance.Get();
  if (!gc || !gc->isBonusLvlOn) return;
  // The animation and the gun sound come before the template check, so a cannon without a template
  // still shows and sounds its shot.
  if (cannon) cannon->SetTrigger("Shoot");
  hazards::PlaySound(&SoundManager::soundGun);
  if (!bombTemplate) return;
  for (const ForceInfo& f : forces) {
    currentBomb = Instantiate(bombTemplate.Get(), transform()->position(), bombTemplate->transform()->localRotation);
    // Strength and elevation become x and y parts: force 400 at 60 degrees pushes with about (200,
    // 346, 0).
    if (Rigidbody* body = currentBomb ? currentBomb->GetComponent<Rigidbody>() : nullptr)
      body->AddForce(Vec3(f.force * std::cos(glm::radians(f.angle)), f.force * std::sin(glm::radians(f.angle)), 0));
  }
}

std::string BonusSpawner::ContentProblem() const {
  if (!bombTemplate) return "bombTemplate: a coin cannon needs the coin template it fires";
  if (!bombTemplate->GetComponent<Rigidbody>())
    return "bombTemplate: the fired object must carry a physics body (Rigidbody)";
  if (forces.empty()) return "forces: a volley needs at least one force record";
  return {};
}

}  // namespace fw::game
