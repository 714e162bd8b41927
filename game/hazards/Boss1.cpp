/*
 * Runs the tumour game of a boss. OnStart announces the boss to the controller, then OnUpdate
 * polls the tumours' isTouched flags, and the update that finds them all set explodes them and
 * reports the win. KillTheBoss and RestoreTumors answer calls from outside: the first counts won
 * games down and ends the Enemy, the second makes the tumours touchable afresh.
 */
#include "game/hazards/Boss1.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/hazards/HazardSounds.h"
#include "game/hazards/Tumor.h"

namespace fw::game {

void Boss1::Describe(TypeBuilder<Boss1>& t) {
  t.Field("gameController", &Boss1::gameController)
      .Field("myScript", &Boss1::myScript)
      .Field("maxGames", &Boss1::maxGames)
      .Field("gamesLeft", &Boss1::gamesLeft)
      .Field("isKilled", &Boss1::isKilled)
      .Field("tumors", &Boss1::tumors)
      .Field("tumorOk", &Boss1::tumorOk)
      .Field("tumorTouched", &Boss1::tumorTouched)
      .Field("tumorExploded", &Boss1::tumorExploded)
      .Field("particleExplode", &Boss1::particleExplode)
      .Field("tmp", &Boss1::tmp);
  t.Method("KillTheBoss", &Boss1::KillTheBoss)
      .Method("ExplodeTumors", &Boss1::ExplodeTumors)
      .Method("RestoreTumors", &Boss1::RestoreTumors);
}
FW_REGISTER_COMPONENT(Boss1)

void Boss1::OnStart() {
  isKilled = false;
  gameController = GameController::Instance;
  myScript = GetComponent<Enemy>();
  gamesLeft = maxGames;
  if (gameController) gameController->StartBossMiniGame(this);
}

void Boss1::OnUpdate() {
  if (isKilled) return;
  tmp = true;
  // An unset tumour counts as untouched and holds the win back. The result starts as true, so an
  // empty list leaves it true.
  for (const Ref<Tumor>& tumor : tumors) tmp = tmp && tumor && tumor->isTouched;
  if (!tmp) return;
  // Set before the win is reported, so later updates return at once and do not report it again.
  isKilled = true;
  ExplodeTumors();
  if (gameController) gameController->WinBossMiniGame();
}

void Boss1::KillTheBoss() {
  gamesLeft -= 1;
  // With maxGames at 3 the calls leave 2, 1 and 0, and the third goes on to the Enemy. The count
  // drops even when there is no Enemy.
  if (gamesLeft > 0 || !myScript) return;
  myScript->HP = 1;
  myScript->KillMe(Vec3(0, 0, 0), -1);
}

void Boss1::ExplodeTumors() {
  for (const Ref<Tumor>& tumor : tumors) {
    if (!tumor) continue;
    tumor->isExploded = true;
    tumor->SetLook(tumorExploded);
    // The effect is made with the identity rotation, so it ignores how the tumour itself is
    // turned.
    if (particleExplode) Instantiate(particleExplode.Get(), tumor->transform()->position(), Quat(1, 0, 0, 0));
  }
  if (gameController) gameController->Vibrate();
  hazards::PlaySound(&SoundManager::soundBoss1_2);
}

void Boss1::RestoreTumors() {
  for (const Ref<Tumor>& tumor : tumors) {
    if (!tumor) continue;
    // A tumour left marked as touched would count towards the next check in OnUpdate, so the flag
    // is cleared together with the look and the touched effect.
    tumor->isTouched = false;
    tumor->SetLook(tumorOk);
    if (tumor->particleTouched) tumor->particleTouched->SetActive(false);
  }
}

std::string Boss1::ContentProblem() const {
  const Enemy* enemy = GetComponent<Enemy>();
  if (!enemy) return "myScript: the tumour boss needs an Enemy on its object";
  if (!enemy->isBoss1) return "myScript: the tumour boss's Enemy must be marked isBoss1 (it stays at the wall's foot)";
  for (std::size_t i = 0; i < tumors.size(); ++i)
    if (!tumors[i]) return "tumors/" + std::to_string(i) + ": the tumour is not set";
  if (!tumorOk) return "tumorOk: the tumour boss needs the tumours' normal material";
  if (!tumorTouched) return "tumorTouched: the tumour boss needs the tumours' touched material";
  if (!tumorExploded) return "tumorExploded: the tumour boss needs the tumours' exploded material";
  return {};
}

}  // namespace fw::game
