/*
 * Each frame slides the cannon, then counts timer down and tries a shot when it runs out.
 * SpawnBomb draws a new elevation into angle, and GetXBySide and GetZBySide turn that shared angle
 * and the side into the horizontal part of the launch force. When no level is running the shot is
 * skipped, but the timer restarts all the same.
 */
#include "game/hazards/BombSpawner.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/GameController.h"
#include "game/hazards/HazardSounds.h"

namespace fw::game {

namespace {
constexpr float kShotSeconds = 5;
constexpr float kSlideLimit = 2.5f;
}  // namespace

void BombSpawner::Describe(TypeBuilder<BombSpawner>& t) {
  t.Field("gameController", &BombSpawner::gameController)
      .Field("currentBomb", &BombSpawner::currentBomb)
      .Field("bombTemplate", &BombSpawner::bombTemplate)
      .Field("keyTemplate", &BombSpawner::keyTemplate)
      .Field("force", &BombSpawner::force)
      .Field("angle", &BombSpawner::angle)
      .Field("cannon", &BombSpawner::cannon)
      .Field("whereToShoot", &BombSpawner::whereToShoot)
      .Field("gun", &BombSpawner::gun)
      .Field("timer", &BombSpawner::timer)
      .Field("side", &BombSpawner::side)
      .Field("transformRight", &BombSpawner::transformRight)
      .Field("right", &BombSpawner::right);
  t.Method("SpawnBomb", &BombSpawner::SpawnBomb).Method("Moving", &BombSpawner::Moving);
}
FW_REGISTER_COMPONENT(BombSpawner)

void BombSpawner::OnStart() {
  gameController = GameController::Instance;
  // Replaces any value loaded into the field, so the slide runs along the parent's x axis.
  transformRight = Vec3(1, 0, 0);
}

void BombSpawner::OnUpdate() {
  Moving();
  timer -= Time::deltaTime();
  if (timer > 0) return;
  SpawnBomb();
  timer = kShotSeconds;
}

void BombSpawner::Moving() {
  Transform* t = transform();
  // The direction is set, not toggled: a cannon still at 2.51 on the next frame gets -1 again
  // instead of turning back outwards. The speed is one unit per second.
  if (t->localPosition.x > kSlideLimit) right = -1;
  if (t->localPosition.x < -kSlideLimit) right = 1;
  t->localPosition += static_cast<float>(right) * transformRight * Time::deltaTime();
}

// The cosine changes sign at 90 degrees, so the drift goes either way: on side 0, 80 degrees give
// about 0.17 and 100 give about -0.17. Side 2 mirrors this, and the other sides give 0.
float BombSpawner::GetXBySide() const {
  const float c = std::cos(glm::radians(angle));
  return side == 0 ? c : side == 2 ? -c : 0.0f;
}

float BombSpawner::GetZBySide() const {
  const float c = std::cos(glm::radians(angle));
  return side == 1 ? c : side == 3 ? -c : 0.0f;
}

void BombSpawner::SpawnBomb() {
  if (!gameController || !gameController->isGameOn) return;
  // Drawn before the force is computed, since both side helpers and the sine below read angle.
  angle = static_cast<float>(Random::Range(80, 100));
  if (gun) gun->SetLocalEulerAngles(Vec3(-angle, 0, 0));
  if (cannon) cannon->SetTrigger("Shoot");
  hazards::PlaySound(&SoundManager::soundGun);
  // Without a template the gun has still turned, played its animation and sounded; only the bomb
  // is left out.
  if (!bombTemplate) return;
  const Vec3 muzzle = whereToShoot ? whereToShoot->position() : transform()->position();
  currentBomb = Instantiate(bombTemplate.Get(), muzzle, Quat(1, 0, 0, 0));
  if (Rigidbody* body = currentBomb ? currentBomb->GetComponent<Rigidbody>() : nullptr)
    body->AddForce(Vec3(force * GetXBySide(), force * std::sin(glm::radians(angle)), force * GetZBySide()));
}

// Returns the first problem found, or an empty string when there is none. The template must be
// checked for null before its Rigidbody is looked up.
std::string BombSpawner::ContentProblem() const {
  if (!bombTemplate) return "bombTemplate: the bomb spawner needs the bomb it fires";
  if (!bombTemplate->GetComponent<Rigidbody>()) return "bombTemplate: the bomb must carry a physics body (Rigidbody)";
  if (side < 0 || side > 3) return "side: a wall is 0 to 3, got " + std::to_string(side);
  return {};
}

}  // namespace fw::game
