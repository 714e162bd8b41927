/*
 * Drives a mob from its first waypoint to its death or its blow on the tower. While the game is
 * on, OnUpdate runs the re-hit timer and lets Move walk the waypoint chain, which also sets the
 * animation state and reports the danger zone. Strokes enter through KillMe, which takes hit
 * points and armour and ends in GetRidOfMe; Winner and KillBoss are the other ways out. The
 * isKilled, isImmortal and isDangerous flags tie these paths together, so that hits stop and the
 * danger count is given back.
 */
#include "game/battle/Enemy.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/TweenScale.h"
#include "engine/core/Engine.h"
#include "engine/gfx/WorldText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/BattleFx.h"
#include "game/battle/BattleHooks.h"
#include "game/battle/BattleServices.h"
#include "game/battle/GameController.h"
#include "game/battle/HitEffect.h"
#include "game/battle/MobSpawner.h"
#include "game/battle/Tower.h"
#include "game/battle/WayPoint.h"

namespace fw::game {
namespace {

constexpr float kArrivalSquared = 0.04f;  // 0.2 units
// Shortest time between two hits by the same stroke; a stroke with another number is not held back
// by it.
constexpr float kRehitSeconds = 0.15f;
constexpr float kDangerHeight = 6.0f;
constexpr int kIgnoreRaycastLayer = 2;

void SetLayerRecursively(GameObject* go, int layer) {
  if (!go) return;
  go->layer = layer;
  for (Transform* child : go->transform()->children()) SetLayerRecursively(child->gameObject(), layer);
}

// The rotation that makes world text and damage markers face the battle camera.
Quat FacingCamera() {
  // Without a controller or camera this falls back to the identity rotation, so effects can still
  // be placed.
  GameController* gc = GameController::Instance;
  Transform* cam = gc ? fx::TransformOf(gc->myCamera) : nullptr;
  return cam ? cam->rotation() : Quat(1, 0, 0, 0);
}

}  // namespace

void Enemy::Describe(TypeBuilder<Enemy>& t) {
  t.Field("HP", &Enemy::HP)
      .Field("speed", &Enemy::speed)
      .Field("speedAir", &Enemy::speedAir)
      .Field("speedTmp", &Enemy::speedTmp)
      .Field("mySide", &Enemy::mySide)
      .Field("nextWaypoint", &Enemy::nextWaypoint)
      .Field("animState", &Enemy::animState)
      .Field("isImmortal", &Enemy::isImmortal)
      .Field("isKilled", &Enemy::isKilled)
      .Field("isDangerous", &Enemy::isDangerous)
      .Field("isBoss", &Enemy::isBoss)
      .Field("isBoss1", &Enemy::isBoss1)
      .Field("isAnimatorOn", &Enemy::isAnimatorOn)
      .Field("touchNum", &Enemy::touchNum)
      .Field("touchTimer", &Enemy::touchTimer)
      .Field("pivot", &Enemy::pivot)
      .Field("model", &Enemy::model)
      .Field("animator", &Enemy::animator)
      .Field("armors", &Enemy::armors)
      .Field("curArmor", &Enemy::curArmor)
      .Field("hpTxt", &Enemy::hpTxt)
      .Field("tweenScale", &Enemy::tweenScale)
      .Field("gameController", &Enemy::gameController);
  t.Method("SetArmor", &Enemy::SetArmor)
      .Method("LoseArmor", &Enemy::LoseArmor)
      .Method("Winner", &Enemy::Winner)
      .Method("EliminateMe", &Enemy::EliminateMe)
      .Method("KillBoss", &Enemy::KillBoss)
      .Method("BossProcess", &Enemy::BossProcess)
      .Method("MakeMeSmaller", &Enemy::MakeMeSmaller);
}
FW_REGISTER_COMPONENT(Enemy)

void EnemyRef::Describe(TypeBuilder<EnemyRef>& t) { t.Field("me", &EnemyRef::me); }
FW_REGISTER_COMPONENT(EnemyRef)

void Enemy::OnStart() {
  gameController = GameController::Instance;
  if (fx::IsLive(hpTxt)) ShowHP();
  // The event is given this object's pointer, so GetRidOfMe and OnDestroy both take it off again.
  GameController::OnKilled.Add(this, &Enemy::EliminateMe);
}

void Enemy::OnUpdate() {
  if (!gameController) {
    gameController = GameController::Instance;
    Log::Info("Why?");
  }
  // Outside a running game neither movement nor the re-hit timer advances.
  if (!gameController || !gameController->isGameOn) return;
  // A mob set up with its animator off gets it switched on in the first frame of play.
  if (!isAnimatorOn) {
    fx::SetAnimatorEnabled(animator, true);
    isAnimatorOn = true;
  }
  touchTimer -= Time::deltaTime();
  if (isKilled) return;
  if (nextWaypoint) Move();
  if (!isKilled) {
    // World text reads from the camera when it shares the camera's orientation.
    if (Transform* text = fx::TransformOf(hpTxt)) text->SetRotation(FacingCamera());
  }
}

void Enemy::Move() {
  WayPoint* wp = nextWaypoint;
  Transform* t = transform();
  if (isBoss1) {
    fx::SetAnimatorSpeed(animator, 0.75f);
    // nextWaypoint is kept, so this branch is reached again every frame; ChangeAnimState ignores
    // the repeats.
    if (wp->animState == AnimState::Climb) {
      // The tumour boss stays at the foot of the wall and attacks from the ground.
      ChangeAnimState(AnimState::FightGround);
      return;
    }
  }
  const Vec3 target = wp->WorldPosition();
  Vec3 position = t->position();
  // The tiny upward offset keeps the direction from being zero when the mob stands exactly on the
  // waypoint.
  const Quat look = math::LookRotation(target - position + t->up() * 0.001f);
  t->SetRotation(look);
  // Units per second: speed 5, speedTmp 0.5 and a waypoint multiplier of 2 give 5. Only the Fly
  // state uses speedAir.
  const float rate = (animState == AnimState::Fly ? speedAir : speed) * speedTmp * wp->speedMultiplier;
  // The step stops at the waypoint: a long frame must not carry the mob past it and back forever.
  const float distance = glm::length(target - position);
  const float step = std::min(rate * Time::deltaTime(), distance);
  position += (look * math::kForward) * step;
  t->SetPosition(position);
  // Set after the root has turned to the target, so the pivot takes the waypoint's heading alone,
  // without the root's pitch.
  if (pivot) pivot->transform()->SetRotation(math::Euler(0, wp->WorldHeading(), 0));

  const Vec3 offset = target - position;
  if (glm::dot(offset, offset) <= kArrivalSquared) {
    // With nextWaypoint cleared, OnUpdate no longer calls Move, and immortality makes KillMe
    // ignore strokes. The body added here also counts later: GetRidOfMe pushes only a model that
    // has none.
    if (wp->nextWaypoints.empty()) {
      // The end of the path, at the tower top: stop and strike.
      fx::AddBody(model, true);
      isImmortal = true;
      ChangeAnimState(AnimState::Fight);
      nextWaypoint.Reset();
      return;
    }
    // A flagged waypoint takes immortality away; an unflagged one leaves it as it was.
    if (wp->isImmortal) isImmortal = false;
    ChangeAnimState(wp->animState);
    // The mob is taken off the old waypoint before it is entered at the next, so LeaveWaypoint
    // only has to deal with the current one.
    wp->RemoveBot(gameObject());
    const auto& next = wp->nextWaypoints;
    nextWaypoint = next[static_cast<std::size_t>(Random::Range(0, static_cast<int>(next.size())))];
    if (nextWaypoint) nextWaypoint->AddBot(gameObject());
  }

  if (!isDangerous && gameController && gameController->myTower) {
    // The band reaches 6 units both ways: a danger height of 20 covers 14 to 26. isDangerous makes
    // the mob count once, however long it stays inside.
    if (std::abs(position.y - gameController->myTower->DangerHeight()) <= kDangerHeight) {
      isDangerous = true;
      gameController->AddBotInDangerZone(1);
    }
  }
}

// A repeated state is dropped so its trigger does not fire again. Without a live animator the
// state is not recorded either, so Move keeps its choice of speed.
void Enemy::ChangeAnimState(AnimState state) {
  if (state == animState || !fx::IsLive(animator)) return;
  animState = state;
  switch (state) {
    case AnimState::Move: fx::SetTrigger(animator, "Run"); break;
    case AnimState::Climb: fx::SetTrigger(animator, FindBoss(4, boss4) ? "ClimbHit" : "Climb"); break;
    case AnimState::Fight: fx::SetTrigger(animator, "Hit"); break;
    case AnimState::Fly: fx::SetTrigger(animator, "Fly"); break;
    case AnimState::Die:
      // Move slows the isBoss1 mob's animator to 0.75; the fall plays at normal speed.
      fx::SetAnimatorSpeed(animator, 1);
      fx::SetTrigger(animator, "Die");
      break;
    case AnimState::FightGround: fx::SetTrigger(animator, "HitGround"); break;
    case AnimState::SmithAttack: fx::SetTrigger(animator, "SmithAttack"); break;
    case AnimState::Default: break;
  }
}

// Takes at most one hit point per call. With HP 3, stroke 7 leaves 2; the same stroke is ignored
// for 0.15 seconds of play, then may take another, while stroke 8 hits at once.
void Enemy::KillMe(Vec3 hitPoint, int touchNumber) {
  if (isImmortal || isKilled) return;
  bool dies = false;
  if (touchNumber == touchNum) {
    if (touchTimer > 0) {
      if (HP > 0) return;
      dies = true;
    } else {
      // The same stroke may hit again once the re-hit time has passed.
      touchNum = -1;
      touchTimer = kRehitSeconds;
    }
  }
  if (!dies && touchNumber != touchNum) {
    HP -= 1;
    LoseArmor();
    ShowHP();
    ShowStrike(hitPoint);
    touchNum = touchNumber;
    touchTimer = kRehitSeconds;
    // Runs before the death check, so the boss hook also hears of the fatal hit.
    BossProcess();
    if (HP > 0) Flinch();
  }
  if (HP > 0) return;
  ShowKill();
  services::PlayRandomDeath();
  // The spawner is told here and not in GetRidOfMe, so a mob removed through EliminateMe is not
  // reported to it by this class.
  if (gameController && gameController->mobSpawner) gameController->mobSpawner->KillMob();
  GetRidOfMe(hitPoint);
}

void Enemy::ShowStrike(Vec3 hitPoint) {
  // The static instance stands in until OnStart or OnUpdate has filled gameController.
  const GameController* gc = gameController ? gameController.Get() : GameController::Instance.Get();
  if (!gc || !gc->strikeEffect) return;
  GameObject* spark = Instantiate(gc->strikeEffect.Get(), hitPoint, FacingCamera());
  if (HitEffect* he = spark ? spark->GetComponent<HitEffect>() : nullptr) he->SetText(1);
}

void Enemy::Flinch() {
  Animator* a = animator;
  // Controllers without the reaction (older data) keep the mob moving as it was.
  if (!a || !a->HasParameter("Flinch")) return;
  // Only states the controller can reel from: a trigger no transition takes would wait and fire by
  // surprise later. The climbing samurai plays its climbing blow, which has no reaction.
  const bool moving = animState == AnimState::Move || animState == AnimState::Fly ||
                      (animState == AnimState::Climb && !FindBoss(4, boss4));
  if (moving) a->SetTrigger("Flinch");
}

void Enemy::ShowKill() {
  const GameController* gc = gameController ? gameController.Get() : GameController::Instance.Get();
  if (!gc || !gc->killEffect) return;
  const Transform* body = model ? model->transform() : transform();
  Instantiate(gc->killEffect.Get(), body->position() + Vec3(0, 0.8f, 0), FacingCamera());
}

// Shared end of a stroke death and of OnKilled. isKilled stops further hits and movement during
// the 2 seconds the body remains, and the danger count is returned once. OnDestroy later repeats
// the waypoint and event removal, so both must bear a second call.
void Enemy::GetRidOfMe(Vec3 hitPoint) {
  if (Transform* text = fx::TransformOf(hpTxt); text && text->parent()) text->parent()->gameObject()->SetActive(false);
  isKilled = true;
  SetLayerRecursively(model, kIgnoreRaycastLayer);
  if (isDangerous) {
    if (gameController) gameController->AddBotInDangerZone(-1);
    isDangerous = false;
  }
  if (model && !fx::HasBody(model)) {
    fx::AddBody(model, isBoss1);
    fx::AddExplosionForce(model, 1000, hitPoint, 1);
  }
  ChangeAnimState(AnimState::Die);
  Destroy(gameObject(), 2);
  LeaveWaypoint();
  GameController::OnKilled.Remove(this, &Enemy::EliminateMe);
}

void Enemy::EliminateMe() { GetRidOfMe(Vec3(0, 0, 0)); }

// Covers the ways out that skip GetRidOfMe, such as Winner and KillBoss.
void Enemy::OnDestroy() {
  LeaveWaypoint();
  GameController::OnKilled.Remove(this, &Enemy::EliminateMe);
}

void Enemy::LeaveWaypoint() {
  if (nextWaypoint) nextWaypoint->RemoveBot(gameObject());
}

// Caps HP at 5 and drops random pieces until at most HP - 1 remain, one for each hit before the
// last. HP 3 with 5 pieces: 2 is below 5, 4 and 3, so three go and two stay.
void Enemy::SetArmor() {
  if (HP > 5) HP = 5;
  // Counted beforehand because the loop shrinks the list.
  const std::size_t pieces = armors.size();
  for (std::size_t i = 0; i < pieces; ++i) {
    if (HP - 1 < static_cast<int>(armors.size())) {
      const auto k = static_cast<std::size_t>(Random::Range(0, static_cast<int>(armors.size())));
      GameObject* piece = armors[k];
      armors.erase(armors.begin() + static_cast<std::ptrdiff_t>(k));
      if (piece) Destroy(piece);
    }
  }
}

// Detaches one random piece; an empty list or reference simply sheds nothing.
void Enemy::LoseArmor() {
  if (armors.empty()) return;
  const auto k = static_cast<std::size_t>(Random::Range(0, static_cast<int>(armors.size())));
  curArmor = armors[k];
  armors.erase(armors.begin() + static_cast<std::ptrdiff_t>(k));
  GameObject* piece = curArmor;
  if (!piece) return;
  // It leaves from where the clip has the limb it hangs on, also when nobody drew the figure.
  if (Animator* a = animator.Get()) a->WritePose();
  // The piece stays in the world and falls apart.
  piece->transform()->SetParent(nullptr, true);
  piece->layer = kIgnoreRaycastLayer;
  // Walks a copy of the child list, so the loop stays valid even if adding bodies changes the
  // hierarchy.
  for (Transform* child : std::vector<Transform*>(piece->transform()->children())) fx::AddBody(child->gameObject(), false);
  Destroy(piece, 1);
}

// The mob's blow on the tower, after which it leaves: 100 points for a boss, 1 for others. A mob
// already killed does no damage and is not reported to the spawner a second time.
void Enemy::Winner() {
  isImmortal = true;
  if (!isKilled) {
    if (isBoss) {
      HitTheTower(100, true);
    } else {
      HitTheTower(1, true);
      services::PlaySound(services::Sound::Hit);
    }
  }
  if (isDangerous && gameController) gameController->AddBotInDangerZone(-1);
  if (!isKilled) {
    gameObject()->SetActive(false);
    if (gameController && gameController->mobSpawner) gameController->mobSpawner->KillMob();
    Destroy(gameObject());
  }
}

void Enemy::HitTheTower(int val, bool withEffect) {
  GameController* gc = gameController ? gameController.Get() : GameController::Instance.Get();
  if (!gc) return;
  if (gc->myTower) gc->myTower->LoseHP(val);
  if (withEffect && gc->hitEffect) {
    GameObject* marker = Instantiate(gc->hitEffect.Get(), transform()->position(), FacingCamera());
    // A loss of 1 leaves the marker's own text; larger values are written into it.
    if (HitEffect* he = marker ? marker->GetComponent<HitEffect>() : nullptr; he && val > 1) he->SetText(val);
  }
}

void Enemy::HitTheTower(Transform* where, int val) {
  GameController* gc = gameController ? gameController.Get() : GameController::Instance.Get();
  if (!gc) return;
  if (gc->myTower) gc->myTower->LoseHP(val);
  if (where && gc->hitEffect) {
    // Shifted one unit against world forward from the given place, unlike the other overload,
    // which uses the mob's own position.
    GameObject* marker = Instantiate(gc->hitEffect.Get(), where->position() - math::kForward, FacingCamera());
    if (HitEffect* he = marker ? marker->GetComponent<HitEffect>() : nullptr; he && val > 1) he->SetText(val);
  }
}

// Ends a boss without a stroke, so it reports to the spawner itself; the waypoint and event are
// released in OnDestroy.
void Enemy::KillBoss() {
  isKilled = true;
  if (isDangerous && gameController) gameController->AddBotInDangerZone(-1);
  isDangerous = false;
  if (gameController && gameController->mobSpawner) gameController->mobSpawner->KillMob();
  fx::AddBody(model, false);
  Destroy(gameObject(), 2);
}

// Only the lowest kind found reacts. Kind 4 answers with a sound alone and gets no GetHit call.
void Enemy::BossProcess() {
  for (int kind = 1; kind <= 4; ++kind) {
    Ref<Component>& cache = kind == 1 ? boss1 : kind == 2 ? boss2 : kind == 3 ? boss3 : boss4;
    IBossBehaviour* boss = FindBoss(kind, cache);
    if (!boss) continue;
    if (kind == 4) services::PlaySound(services::Sound::Japan);
    else boss->GetHit();
    return;
  }
}

// The hook is a separate interface, hence the casts from Component. Only a find is cached; after a
// miss the next call searches again, so a component added later is still picked up.
IBossBehaviour* Enemy::FindBoss(int kind, Ref<Component>& cache) {
  if (Component* c = cache) return dynamic_cast<IBossBehaviour*>(c);
  for (const auto& c : gameObject()->components()) {
    auto* b = dynamic_cast<IBossBehaviour*>(c.get());
    if (b && b->BossKind() == kind && !c->IsDestroying()) {
      cache = c.get();
      return b;
    }
  }
  return nullptr;
}

void Enemy::MakeMeSmaller() { fx::PlayFromStart(tweenScale); }

void Enemy::ShowHP() { fx::SetText(hpTxt, std::to_string(HP)); }

}  // namespace fw::game
