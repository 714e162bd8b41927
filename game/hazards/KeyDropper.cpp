/*
 * Runs a per-level key drop as a small countdown driven by OnUpdate. The first frame of play on a
 * new level number rolls whether and when a key comes; later frames of play add to playTime until
 * it reaches dropAt, and then DropKey spawns and launches the key. The countdown lives in the
 * component's fields, so it stands still while no normal level is being played.
 */
#include "game/hazards/KeyDropper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/GameController.h"
#include "game/battle/MobSpawner.h"
#include "game/hazards/BossTeleport.h"

namespace fw::game {

void KeyDropper::Describe(TypeBuilder<KeyDropper>& t) {
  t.Field("keyTemplate", &KeyDropper::keyTemplate)
      .Field("fromLevel", &KeyDropper::fromLevel)
      .Field("chance", &KeyDropper::chance)
      .Field("minDelay", &KeyDropper::minDelay)
      .Field("maxDelay", &KeyDropper::maxDelay)
      .Field("force", &KeyDropper::force)
      .Field("rolledLevel", &KeyDropper::rolledLevel)
      .Field("dropAt", &KeyDropper::dropAt)
      .Field("playTime", &KeyDropper::playTime)
      .Field("wasPlaying", &KeyDropper::wasPlaying)
      .Field("currentKey", &KeyDropper::currentKey);
  t.Method("DropKey", &KeyDropper::DropKey);
}
FW_REGISTER_COMPONENT(KeyDropper)

void KeyDropper::OnUpdate() {
  GameController* gc = GameController::Instance;
  const bool playing = gc && gc->isGameOn && !gc->isBonusLevel;
  // A retry skips this block, so a pending drop carries on: with dropAt 7.5 and a loss at 5
  // seconds, the key comes 2.5 seconds into the retry.
  if (playing && !wasPlaying && gc->currentLevel != rolledLevel) {
    // A new level number: one roll. A retry of the same level (or its second chance) rolls no more.
    rolledLevel = gc->currentLevel;
    playTime = 0;
    dropAt = -1;
    if (gc->currentLevel >= fromLevel && Random::Percent() < chance) dropAt = Random::Range(minDelay, maxDelay);
  }
  wasPlaying = playing;
  if (!playing || dropAt < 0) return;
  playTime += Time::deltaTime();
  if (playTime < dropAt) return;
  // Cleared before the drop, so one roll gives at most one DropKey call from here, even when that
  // call returns early.
  dropAt = -1;
  DropKey();
}

void KeyDropper::DropKey() {
  GameController* gc = GameController::Instance;
  if (!gc || !keyTemplate) return;
  // In front of the side being played, between the roads and the wall, rising towards the wall.
  Transform* frame = hazards::SideFrame(gc->mobSpawner, gc->currentSide);
  const Vec3 local(Random::Range(-3.0f, 3.0f), 1.0f, -9.0f);
  const Vec3 at = frame ? frame->TransformPoint(local) : local;
  // The direction is almost of unit length (0.97² + 0.24² = 0.9985), so force alone sets the
  // launch strength.
  const Vec3 direction = frame ? frame->TransformDirection(Vec3(0, 0.97f, 0.24f)) : Vec3(0, 0.97f, 0.24f);
  currentKey = Instantiate(keyTemplate.Get(), at, keyTemplate->transform()->localRotation);
  if (Rigidbody* body = currentKey ? currentKey->GetComponent<Rigidbody>() : nullptr) body->AddForce(direction * force);
}

std::string KeyDropper::ContentProblem() const {
  if (!keyTemplate) return "keyTemplate: the key dropper needs the key it throws";
  if (!keyTemplate->GetComponent<Rigidbody>()) return "keyTemplate: the key must carry a physics body (Rigidbody)";
  if (chance < 0 || chance > 100) return "chance: a percent is 0 to 100, got " + std::to_string(chance);
  // A negative delay could roll a negative dropAt, which OnUpdate takes as no key pending.
  if (minDelay < 0 || maxDelay < minDelay) return "maxDelay: the delays need 0 <= minDelay <= maxDelay";
  return {};
}

}  // namespace fw::game
