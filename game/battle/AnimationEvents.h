// Sits on the animated model of every mob: the model's animations call these methods at marked
// frames (animator events by method name). EnemyHit is the blow of a mob that reached the top of its
// path; the Boss events are the blows of the boss models. The boss behaviours themselves (later
// work) are found through IBossBehaviour (BattleHooks.h) on the mob.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class Enemy;
class GameController;

class AnimationEvents : public Component {
 public:
  FW_COMPONENT(AnimationEvents)

  int hitPower = 1;  // not read
  Ref<Enemy> me;
  Ref<Transform> whereBoss1Hit;
  Ref<GameController> gameController;

  void EnemyHit();
  void Boss1Hit();
  void Boss3Hit();
  void Boss4Hit();
  void PrintEvent(const std::string& s);
  int GetDmgForBoss1() const;
  int GetDmgForBoss2() const;
  int GetDmgForBoss3() const;

  void OnStart() override;
  static void Describe(TypeBuilder<AnimationEvents>& t);

 private:
  // Play runs and the mob is alive.
  bool CanStrike() const;
};

}  // namespace fw::game
