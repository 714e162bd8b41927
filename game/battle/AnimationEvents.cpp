/*
 * Turns marked animation frames into blows against the tower. Each blow first passes CanStrike,
 * then goes through the mob's own Winner or HitTheTower. Boss blows take their damage from the
 * current level, except the fixed one of Boss4Hit, and also show a hit effect on the tower if
 * there is one. Boss3Hit looks at the boss behaviour on the mob to decide which blow is meant.
 */
#include "game/battle/AnimationEvents.h"

#include <iomanip>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/battle/BattleHooks.h"
#include "game/battle/BattleServices.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/Tower.h"

namespace fw::game {
namespace {

// Finds the behaviour by casting each component of the mob to the interface, so any component
// class that implements it will do. Components being destroyed are skipped. The result is null for
// a null mob or no match, and the caller does not own it.
IBossBehaviour* BossOfKind(Enemy* enemy, int kind) {
  if (!enemy) return nullptr;
  for (const auto& c : enemy->gameObject()->components()) {
    auto* b = dynamic_cast<IBossBehaviour*>(c.get());
    if (b && b->BossKind() == kind && !c->IsDestroying()) return b;
  }
  return nullptr;
}

int Level() {
  const GameController* gc = GameController::Instance;
  return gc ? gc->currentLevel : 0;
}

}  // namespace

// The method strings are the names animation events call by, so renaming one here breaks the
// animations that use it.
void AnimationEvents::Describe(TypeBuilder<AnimationEvents>& t) {
  t.Field("hitPower", &AnimationEvents::hitPower)
      .Field("me", &AnimationEvents::me)
      .Field("whereBoss1Hit", &AnimationEvents::whereBoss1Hit)
      .Field("gameController", &AnimationEvents::gameController);
  t.Method("EnemyHit", &AnimationEvents::EnemyHit)
      .Method("Boss1Hit", &AnimationEvents::Boss1Hit)
      .Method("Boss3Hit", &AnimationEvents::Boss3Hit)
      .Method("Boss4Hit", &AnimationEvents::Boss4Hit)
      .Method("PrintEvent", &AnimationEvents::PrintEvent);
}
FW_REGISTER_COMPONENT(AnimationEvents)

void AnimationEvents::OnStart() { gameController = GameController::Instance; }

// The blows dereference me without a test of their own and rely on this check having passed.
bool AnimationEvents::CanStrike() const {
  const GameController* gc = GameController::Instance;
  return gc && gc->isGameOn && me && me->HP > 0;
}

void AnimationEvents::EnemyHit() {
  if (CanStrike()) me->Winner();
}

void AnimationEvents::Boss1Hit() {
  if (!CanStrike()) return;
  me->HitTheTower(whereBoss1Hit.Get(), GetDmgForBoss1());
  if (GameController* gc = GameController::Instance; gc && gc->myTower) gc->myTower->HitEffect(whereBoss1Hit);
  services::PlaySound(services::Sound::Hit);
}

// One event serves several boss models, so the kind found on the mob picks the branch, with kind 2
// tried first. Kind 2 teleports only after its blow has landed; kind 4 deals no damage here and
// only logs.
void AnimationEvents::Boss3Hit() {
  if (!CanStrike()) return;
  GameController* gc = GameController::Instance;
  if (IBossBehaviour* boss2 = BossOfKind(me, 2)) {
    me->HitTheTower(GetDmgForBoss2(), true);
    services::PlaySound(services::Sound::Hit);
    boss2->Teleport();
    if (gc && gc->myTower) gc->myTower->HitEffect(whereBoss1Hit);
  } else if (BossOfKind(me, 3)) {
    me->HitTheTower(GetDmgForBoss3(), false);
    if (gc && gc->myTower) gc->myTower->HitEffect(whereBoss1Hit);
  } else if (BossOfKind(me, 4)) {
    Log::Info("Boss4 Why?!");
  }
}

void AnimationEvents::Boss4Hit() {
  if (!CanStrike()) return;
  services::PlaySound(services::Sound::Hit);
  me->HitTheTower(1, true);
  if (GameController* gc = GameController::Instance; gc && gc->myTower) gc->myTower->HitEffect(whereBoss1Hit);
}

void AnimationEvents::PrintEvent(const std::string& s) {
  std::ostringstream line;
  line << "PrintEvent: " << s << " called at: " << Time::realtimeSinceStartup();
  Log::Info(line.str());
}

// Level 30 and below gives 1, levels 31 to 50 draw from Range(2, 4), and level 51 on draws from
// Range(4, 6).
int AnimationEvents::GetDmgForBoss1() const {
  if (!GameController::Instance) return 1;
  const int level = Level();
  if (level > 50) return Random::Range(4, 6);
  if (level > 30) return Random::Range(2, 4);
  return 1;
}

int AnimationEvents::GetDmgForBoss2() const {
  if (!GameController::Instance) return 1;
  const int level = Level();
  if (level > 50) return 4;
  if (level > 30) return Random::Range(1, 3);
  return 1;
}

// Low health wins over level: at level 60 a mob with 2 HP still deals 1.
int AnimationEvents::GetDmgForBoss3() const {
  if (!GameController::Instance) return 1;
  if (me && me->HP < 3) return 1;
  const int level = Level();
  if (level > 50) return Random::Range(2, 4);
  if (level > 30) return Random::Range(1, 3);
  return 1;
}

}  // namespace fw::game
