// GameController: the per-frame touch step (strokes over mobs, pickups, tumours, cannons and loot
// chests), the cursor, the camera rig's turns, glides and circling, the shake and the vibration.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/BattleFx.h"
#include "game/battle/BattleHooks.h"
#include "game/battle/BattleServices.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/TowerPlayer.h"

namespace fw::game {
namespace {

// The stroke number runs from 0 to this value: 9999 + 1 = 10000 is kept, and 10000 + 1 wraps to 0.
constexpr int kMaxStrokeNumber = 10000;

// Puts the UI cursor and the scene effects under the same finger in two different spaces. The UI
// cursor gets a local position inside its parent, while scene effects get a world position at
// cursorDepth. Effects that live in the UI, or are the cursor itself, are skipped, since a world
// position would overwrite their UI placement.
void PlaceCursor(GameController& gc, const Vec2& screen) {
  if (gc.cursor2) {
    Transform* t = gc.cursor2->transform();
    t->localPosition = GameController::GetScreenToGuiSpace(Vec3(screen, 0), t->parent(), gc.uiCamera);
  }
  // World-space effects (the renderer draws particles and trails in the scene) follow the finger.
  const Vec3 world = fx::ScreenToWorld(gc.myCamera, Vec3(screen, gc.cursorDepth));
  for (GameObject* effect : {fx::ObjectOf(gc.cursorParticle), fx::ObjectOf(gc.mainTrail)})
    if (effect && !fx::InUi(effect) && effect != gc.cursor2.Get()) effect->transform()->SetPosition(world);
}

}  // namespace

// One ray per frame decides everything. The component tests run in a fixed order and the first
// match ends the step, so an object carrying two of these components answers only to the earlier
// one.
void GameController::TouchStep() {
  const fx::TouchState touch = fx::PrimaryTouch();
  const bool playing = isGameOn || isBonusLvlOn;
  // A touch that began on a button belongs to the UI: the scene does not see it as a stroke.
  const bool held = touch.held && !touch.overUi;

  if (!playing && held) {
    if (fx::RaycastFromCamera(myCamera, touch.position, &ray, &hit)) {
      if (auto* box = hit.gameObject()->GetComponent<ILootBox>()) {
        lb = dynamic_cast<Component*>(box);
        box->CallAds();
      }
    }
  }
  if (touch.began) {
    fx::SetParticlesLooping(cursorParticle, true);
    fx::PlayParticles(cursorParticle);
    PlaceCursor(*this, touch.position);
    fx::ClearTrail(mainTrail);
  }
  if (touch.ended) fx::SetParticlesLooping(cursorParticle, false);

  if (playing && held) {
    const bool any = fx::RaycastFromCamera(myCamera, touch.position, &ray, &hit);
    PlaceCursor(*this, touch.position);
    // The cursor has already moved by now, so it follows the finger even where the ray hits
    // nothing.
    if (!any) return;
    GameObject* target = hit.gameObject();
    if (auto* ref = target->GetComponent<EnemyRef>()) {
      currentEnemy = ref;
      // A mob of another side still ends the step, so passing over it neither hurts it nor starts
      // a new stroke number.
      if (!ref->me || ref->me->mySide != currentSide) return;
      // The number stays the same while the finger rests on a mob, which lets the mob tell a
      // repeated frame from a new stroke.
      ref->me->KillMe(hit.point, touchesCount);
      return;
    }
    if (auto* take = target->GetComponent<ITakeable>()) {
      currentTake = dynamic_cast<Component*>(take);
      take->Take();
      return;
    }
    if (auto* tumor = target->GetComponent<ITumor>()) {
      currentTumor = dynamic_cast<Component*>(tumor);
      // Asked before SetTouched, so the sound plays on the first contact and not on each later
      // frame.
      if (!tumor->IsTouched()) services::PlaySound(services::Sound::Boss1_1);
      tumor->SetTouched();
      ITumorBoss* boss = TumorBoss();
      if (boss && !boss->IsKilled()) tumor->ShowTouched(*boss);
      return;
    }
    if (auto* struck = target->GetComponent<IStrokeTarget>()) {
      struck->HitMe(hit.point, hit.normal, touchesCount);
      return;
    }
    // Anything else (tower, ground): a new stroke begins for the mobs.
    touchesCount = touchesCount + 1 > kMaxStrokeNumber ? 0 : touchesCount + 1;
    return;
  }
  // Lifting the finger undoes every tumour marked so far: they must all be traced in one stroke.
  if (ITumorBoss* boss = TumorBoss(); boss && !boss->IsKilled()) boss->RestoreTumors();
}

Vec3 GameController::GetScreenToGuiSpace(Vec3 pos, Transform* localSpace, const Ref<Camera>& cameraUI) {
  const Vec2 screen = fx::ScreenSize();
  // Pixels become a 0 to 1 viewport position: x = 540 on a screen 1080 wide gives 0.5, and 1200 is
  // clamped to 1. The floor of 1 avoids dividing by zero. Without a parent space the result stays
  // in world coordinates.
  const Vec3 viewport(math::Clamp01(pos.x / std::max(screen.x, 1.0f)), math::Clamp01(pos.y / std::max(screen.y, 1.0f)), pos.z);
  const Vec3 world = fx::ViewportToWorld(cameraUI, viewport, localSpace);
  return localSpace ? localSpace->InverseTransformPoint(world) : world;
}

// Turns from the rig's present angle to the absolute heading in moveTo, so a turn that starts
// halfway through another still aims at the right side. Callers must set moveTo first.
void GameController::LerpCameraOnce() {
  if (!cameraContainer) return;
  const Vec3 from = cameraContainer->transform()->localEulerAngles();
  fx::PlayRotation(cameraTR, from, Vec3(from.x, moveTo, from.z), 0.5f, true);
}

void GameController::CameraFreeRotation() {
  if (!cameraContainer) return;
  const Vec3 from = cameraContainer->transform()->localEulerAngles();
  // 359 degrees keeps the end heading different from the start, which a full 360 would not.
  fx::PlayRotation(cameraTR, from, Vec3(from.x, from.y + 359.0f, from.z), 5.0f, false);
}

void GameController::MoveCamera(Transform* to) {
  fx::GlideTo(moveCameraTr, to);
}

// The side and the heading must change together. Side 1 is heading -90; going from side 3 to side
// 0 reaches -360, which faces the same way as 0.
void GameController::CameraRight() {
  currentSide = currentSide + 1 > 3 ? 0 : currentSide + 1;
  moveTo -= 90;
  LerpCameraOnce();
}

void GameController::CameraLeft() {
  currentSide = currentSide - 1 < 0 ? 3 : currentSide - 1;
  moveTo += 90;
  LerpCameraOnce();
}

void GameController::CameraBase() {
  MoveCamera(camBase);
  currentSide = 0;
  // Cleared before LerpCameraOnce, which reads it as the target heading.
  moveTo = 0;
  LerpCameraOnce();
  if (towerPlayer && playerOk) {
    if (Transform* parent = towerPlayer->transform()->parent()) parent->localPosition = playerOk->localPosition;
  }
  if (towerPlayer) towerPlayer->PlayAnimation("Base");
}

// Unlike CameraBase, this keeps currentSide and moveTo, so the camera returns to the side being
// fought.
void GameController::CameraRestart() {
  MoveCamera(camBase);
  LerpCameraOnce();
  if (towerPlayer && playerOk) {
    if (Transform* parent = towerPlayer->transform()->parent()) parent->localPosition = playerOk->localPosition;
  }
  if (towerPlayer) towerPlayer->PlayAnimation("Base");
}

void GameController::CameraReset() {
  currentSide = 0;
  moveTo = 0;
  LerpCameraOnce();
}

void GameController::CameraWin() { MoveCamera(camWin); }

void GameController::CameraLose() {
  // The glide drives moveCameraTr and the circling drives cameraTR, so both can run at once.
  MoveCamera(camLose);
  CameraFreeRotation();
}

void GameController::CameraBonus() {
  MoveCamera(camBonus);
  CameraFreeRotation();
}

void GameController::ShakeCamera() {
  if (CameraShake* shake = cameraShake) shake->Shake();
}

void GameController::Vibrate() {
  if (vibrationController && vibrationController->isOn) services::Vibrate(20);
}

}  // namespace fw::game
