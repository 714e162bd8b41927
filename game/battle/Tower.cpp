/*
 * Keeps the tower's hit points and makes everything that displays them follow. LoseHP() is the
 * centre: it lowers HP, lets ChooseSkin() derive newModel and ApplySkin() swap the model, drops
 * the flags and reports the defeat at 0 or below, then refreshes the bar. Init() prepares a new
 * level through the same path, with a blow of 0. The list flags stays complete, while flagsLeft is
 * the working copy that LoseFlag() shrinks and RestoreFlags() refills.
 */
#include "game/battle/Tower.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Instantiate.h"
#include "engine/ui/UiSprite.h"
#include "game/battle/BattleFx.h"
#include "game/battle/BattleHooks.h"
#include "game/battle/BattleServices.h"
#include "game/battle/BattleUi.h"
#include "game/battle/GameController.h"
#include "game/battle/TowerPlayer.h"

namespace fw::game {

void Tower::Describe(TypeBuilder<Tower>& t) {
  // A tower of 0 hit points falls at the first blow (and its bar divides by zero): a level always lost.
  t.Field("maxHP", &Tower::maxHP,
          [](int v) {
            return v >= 1 ? std::string() : "expected the tower's hit points, 1 or more, got " + std::to_string(v);
          })
      .Field("HP", &Tower::HP)
      .Field("hpFill", &Tower::hpFill)
      .Field("hpPercent", &Tower::hpPercent)
      .Field("towerModels", &Tower::towerModels)
      .Field("currentModel", &Tower::currentModel)
      .Field("newModel", &Tower::newModel)
      .Field("placesDestroy", &Tower::placesDestroy)
      .Field("particleDestroy", &Tower::particleDestroy)
      .Field("hitEffect", &Tower::hitEffect)
      .Field("hitPosition", &Tower::hitPosition)
      .Field("hitEffectX", &Tower::hitEffectX)
      .Field("flags", &Tower::flags)
      .Field("flagsLeft", &Tower::flagsLeft)
      .Field("flagsLeftNum", &Tower::flagsLeftNum)
      .Field("flagToLose", &Tower::flagToLose)
      .Field("myChest", &Tower::myChest)
      .Field("chestScript", &Tower::chestScript)
      .Field("currentChest", &Tower::currentChest)
      .Field("gameController", &Tower::gameController);
  t.Method("Init", &Tower::Init)
      .Method("LoseHP", &Tower::LoseHP)
      .Method("SpawnChest", &Tower::SpawnChest)
      .Method("DestroyChest", &Tower::DestroyChest)
      .Method("LoseFlag", &Tower::LoseFlag)
      .Method("RestoreFlags", &Tower::RestoreFlags)
      .Method("LoseAllFlags", &Tower::LoseAllFlags);
}
FW_REGISTER_COMPONENT(Tower)

void Tower::OnStart() { gameController = GameController::Instance; }

// A val of 0 skips the shake and vibration but still refreshes model and bar, which Init() relies
// on. HP has to change before the two skin calls, because both read it.
void Tower::LoseHP(int val) {
  GameController* gc = GameController::Instance;
  if (val > 0 && gc) {
    gc->ShakeCamera();
    gc->Vibrate();
  }
  HP -= val;
  ChooseSkin();
  ApplySkin(newModel);
  if (HP <= 0) {
    LoseAllFlags();
    if (gc && gc->towerPlayer) ui::SetActive(gc->towerPlayer->crown, false);
    if (gc) gc->GameOver(false);
  }
  // The casts keep the fraction: 7 of 10 fills 0.7 of the bar, where integer division would give
  // 0.
  ui::SetFill(hpFill, maxHP != 0 ? static_cast<float>(HP) / static_cast<float>(maxHP) : 0.0f);
}

// Caches the height for the current frame, so many callers cost one lookup; a flag moved later in
// the same frame is noticed in the next. Without a first flag the tower's own height serves.
float Tower::DangerHeight() const {
  if (const std::int64_t frame = Time::frameCount(); frame != dangerFrame_) {
    dangerFrame_ = frame;
    const GameObject* flag = flags.empty() ? nullptr : flags[0].Get();
    dangerHeight_ = flag ? flag->transform()->position().y : transform()->position().y;
  }
  return dangerHeight_;
}

// Each threshold is exclusive: exactly 90 gives model 1, and only 0 or less gives the ruin, model
// 6.
int Tower::ModelForPercent(float percent) {
  if (percent > 90) return 0;
  if (percent > 70) return 1;
  if (percent > 50) return 2;
  if (percent > 30) return 3;
  if (percent > 15) return 4;
  if (percent > 0) return 5;
  return 6;
}

int Tower::ModelForHitPoints(int hp, int maxHp) {
  if (maxHp <= 0) return ModelForPercent(0);
  // 64-bit products: exact for every int hit point count.
  const std::int64_t share = static_cast<std::int64_t>(hp) * 100;
  // Being 64-bit, this also widens the products with the thresholds below.
  const std::int64_t whole = maxHp;
  // For 7 of 10, share is 700: not above 900 or 700, but above 500, so the result is row 2. The
  // values must stay in step with ModelForPercent().
  constexpr int kAbove[] = {90, 70, 50, 30, 15, 0};
  for (int row = 0; row < 6; ++row)
    if (share > kAbove[row] * whole) return row;
  return 6;
}

void Tower::ChooseSkin() {
  hpPercent = maxHP != 0 ? static_cast<float>(HP) / static_cast<float>(maxHP) * 100.0f : 0.0f;
  // The float share can land a hair above a threshold (7 of 10 is 70.0000076): the table is
  // applied to the hit points exactly.
  newModel = ModelForHitPoints(HP, maxHP);
}

void Tower::ApplySkin(int skin) {
  // Effects and sounds below belong to a change of model, so a blow that stays within the same
  // band ends here.
  if (skin == currentModel) return;
  auto model = [this](int i) -> GameObject* {
    return i >= 0 && i < static_cast<int>(towerModels.size()) ? towerModels[static_cast<std::size_t>(i)].Get()
                                                              : nullptr;
  };
  ui::SetActive(model(currentModel), false);
  ui::SetActive(model(skin), true);
  currentModel = skin;
  GameController* gc = GameController::Instance;
  // HP tells the two directions apart: below the maximum the new model counts as damage, with a
  // crack at each spot; at full hit points it counts as a restored tower.
  if (HP < maxHP) {
    for (const auto& spot : placesDestroy) {
      services::PlaySound(services::Sound::TowerCrack);
      if (spot && particleDestroy) Instantiate(particleDestroy.Get(), spot.Get());
      if (gc) gc->Vibrate();
    }
  } else if (services::HasSoundManager()) {
    services::PlaySound(services::Sound::Resurrect);
  }
}

void Tower::Init() {
  RestoreFlags();
  newModel = 0;
  HP = maxHP;
  // Runs the usual refresh without harm: HP is already full, so model 0 returns, with the
  // restoring sound if another model was showing.
  LoseHP(0);
  DestroyChest();
  if (gameController && gameController->towerPlayer) ui::SetActive(gameController->towerPlayer->crown, true);
}

void Tower::RestoreFlags() {
  flagsLeftNum = 4;
  // A copy, so that LoseFlag() can erase from it while flags keeps every flag for the next reset.
  flagsLeft = flags;
  for (const auto& f : flags) ui::SetActive(f, true);
}

void Tower::LoseAllFlags() {
  flagsLeftNum = 0;
  for (const auto& f : flags) ui::SetActive(f, false);
  flagsLeft.clear();
}

void Tower::LoseFlag() {
  // The count drops even when no flag is left to hide, so it can go below 0.
  flagsLeftNum -= 1;
  if (flagsLeft.empty()) return;
  // Picks an index into flagsLeft, not flags; the two differ as soon as one flag has been erased.
  flagToLose = Random::Range(0, static_cast<int>(flagsLeft.size()));
  ui::SetActive(flagsLeft[static_cast<std::size_t>(flagToLose)], false);
  flagsLeft.erase(flagsLeft.begin() + flagToLose);
}

void Tower::SpawnChest() {
  ui::SetActive(myChest, true);
  // The win camera hangs on the camera rig, which turns a quarter round with every side; the chest
  // turns to the rig's destination, so its front, sign and plaque face the camera whatever side the
  // win ends on.
  GameController* gc = gameController ? gameController.Get() : GameController::Instance.Get();
  if (myChest && gc) myChest->transform()->SetEulerAngles(Vec3(0, gc->moveTo, 0));
  ILootBox* box = HookOn<ILootBox>(chestScript.Get());
  // The same chest object is used again after every win, so it is closed before its idle animation
  // is triggered.
  if (box) box->SetOpened(false);
  fx::SetTriggerOn(myChest, "idle");
  if (box) box->RestartEffects();
}

// Removes the extra chest for good but only hides myChest, which SpawnChest() will show again.
void Tower::DestroyChest() {
  if (currentChest) Destroy(currentChest.Get());
  ui::SetActive(myChest, false);
}

void Tower::HitEffect(Transform* where) {
  if (!where) return;
  const Vec3 w = where->position();
  // The blow's marker always stands at the same x, whatever the side: the tower's own line.
  hitPosition = Vec3(hitEffectX, w.y, w.z);
  if (hitEffect) Instantiate(hitEffect.Get(), hitPosition, Quat(1, 0, 0, 0));
}

}  // namespace fw::game
