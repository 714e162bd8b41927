/*
 * Splits a boss on each hit it survives. GetHit calls CopyMe, which clones the whole object,
 * starts the attack routine on the clone and then moves this boss with Teleport. The clone is a
 * full Boss3, so it splits by the same rules when it is hit.
 */
#include "game/hazards/Boss3.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/MobSpawner.h"
#include "game/hazards/BossTeleport.h"
#include "game/hazards/HazardSounds.h"

namespace fw::game {

void Boss3::Describe(TypeBuilder<Boss3>& t) {
  t.Field("copyTimer", &Boss3::copyTimer)
      .Field("gameController", &Boss3::gameController)
      .Field("mobSpawner", &Boss3::mobSpawner)
      .Field("finalPos", &Boss3::finalPos)
      .Field("myScript", &Boss3::myScript)
      .Field("jumpsLeft", &Boss3::jumpsLeft)
      .Field("myParticle", &Boss3::myParticle);
  t.Method("Teleport", &Boss3::Teleport)
      .Method("GetHit", &Boss3::GetHit)
      .Method("CopyMe", &Boss3::CopyMe)
      .Method("CallAnimation", &Boss3::CallAnimation);
}
FW_REGISTER_COMPONENT(Boss3)

void Boss3::OnStart() {
  gameController = GameController::Instance;
  mobSpawner = gameController ? gameController->mobSpawner : Ref<MobSpawner>();
  myScript = GetComponent<Enemy>();
  Teleport();
}

void Boss3::OnUpdate() {
  copyTimer += Time::deltaTime();
  if (copyTimer >= 2.0f) copyTimer = 0;
}

void Boss3::Teleport() {
  const int side = myScript ? myScript->mySide : 0;
  finalPos = hazards::TeleportOnWall(*transform(), side, mobSpawner, gameController);
  if (myParticle) myParticle->SetActive(true);
  StartRoutine(hazards::DelayAnim(myScript));
}

// With 3 hit points and one lost per hit, the first hit leaves two bosses with 2, hits on both
// leave four with 1, and four more hits kill those: 7 hits and 3 copies.
void Boss3::GetHit() {
  if (myScript && myScript->HP <= 0) {
    if (myParticle) myParticle->SetActive(false);
  } else {
    CopyMe();
  }
}

void Boss3::CopyMe() {
  // Each copy is one more mob to account for, so the spawner's count rises with it; otherwise it
  // would fall one short for every split.
  if (mobSpawner) mobSpawner->mobsLeft += 1;
  jumpsLeft -= 1;
  // The copy carries this boss's state as it is now: the hit points left after this hit and the
  // stroke that made it, so the same stroke does not also hit the copy. It teleports itself before
  // its first frame.
  GameObject* copy = Instantiate(gameObject(), transform()->parent());
  // The copy's Enemy is looked up on the copy itself, as its OnStart, which sets myScript, has not
  // run yet. The routine is started on the copy too, so it belongs to that object and not to this
  // boss.
  if (Boss3* twin = copy ? copy->GetComponent<Boss3>() : nullptr)
    twin->StartRoutine(hazards::DelayAnim(twin->GetComponent<Enemy>()));
  // This boss moves only after cloning, so the copy is made from the place where the hit landed.
  Teleport();
  hazards::PlaySound(&SoundManager::soundSmith);
}

void Boss3::CallAnimation() { StartRoutine(hazards::DelayAnim(myScript)); }

std::string Boss3::ContentProblem() const {
  if (!GetComponent<Enemy>()) return "myScript: the splitter needs an Enemy on its object";
  return {};
}

}  // namespace fw::game
