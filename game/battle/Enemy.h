// The behaviour of one mob: it walks or flies from waypoint to waypoint up to the tower top, switches
// its animation state at each waypoint, takes hits from the player's strokes, sheds armour pieces,
// dies with a physics push, and when it reaches the top strikes the tower once and leaves. It also
// reports when it comes near the tower top (the danger zone) and answers GameController::OnKilled.
// EnemyRef sits on each collider object of a mob and points back to its Enemy, so a touch ray that
// hits any collider of the mob finds it.
//
// Boss components of later work (Boss1..Boss4) plug in by implementing IBossBehaviour (BattleHooks.h)
// on a component of the mob's root object: BossProcess and the climb trigger find them there.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/TweenScale.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/gfx/WorldText.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class WayPoint;
class GameController;
class IBossBehaviour;

class Enemy : public Component {
 public:
  FW_COMPONENT(Enemy)

  enum class AnimState { Move = 0, Climb = 1, Fight = 2, Fly = 3, Die = 4, FightGround = 5, SmithAttack = 6, Default = 7 };

  int HP = 1;
  float speed = 5;
  float speedAir = 5;
  float speedTmp = 1;
  int mySide = 0;
  Ref<WayPoint> nextWaypoint;
  AnimState animState = AnimState::Move;
  bool isImmortal = false;
  bool isKilled = false;
  bool isDangerous = false;
  bool isBoss = false;
  bool isBoss1 = false;
  bool isAnimatorOn = true;
  int touchNum = 0;
  float touchTimer = 0;
  Ref<GameObject> pivot;
  Ref<GameObject> model;
  Ref<Animator> animator;
  std::vector<Ref<GameObject>> armors;
  Ref<GameObject> curArmor;
  Ref<WorldText> hpTxt;
  Ref<TweenScale> tweenScale;
  Ref<GameController> gameController;
  // Boss components found on this mob (see BattleHooks.h); code-set, not designer data.
  Ref<Component> boss1, boss2, boss3, boss4;

  void KillMe(Vec3 hitPoint, int touchNumber);
  void ChangeAnimState(AnimState state);
  void SetArmor();
  void LoseArmor();
  void Winner();
  void HitTheTower(Transform* where, int val);
  void HitTheTower(int val, bool withEffect);
  void EliminateMe();
  void GetRidOfMe(Vec3 hitPoint);
  void KillBoss();
  void BossProcess();
  void MakeMeSmaller();

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  static void Describe(TypeBuilder<Enemy>& t);

 private:
  void Move();
  void ShowHP();
  // The battle's strike and kill effects, where a stroke lands and where the mob falls.
  void ShowStrike(Vec3 hitPoint);
  void ShowKill();
  // A stroke the mob survives makes a walking, climbing or flying figure reel ("Flinch"); a blow, a
  // boss attack and a fall play on.
  void Flinch();
  void LeaveWaypoint();
  // The first component of this mob implementing the boss hook of the given kind (1..4), or null.
  IBossBehaviour* FindBoss(int kind, Ref<Component>& cache);
};

// On each collider object of a mob.
class EnemyRef : public Component {
 public:
  FW_COMPONENT(EnemyRef)
  Ref<Enemy> me;
  static void Describe(TypeBuilder<EnemyRef>& t);
};

}  // namespace fw::game

FW_ENUM_NAMES(fw::game::Enemy::AnimState, "Move", "Climb", "Fight", "Fly", "Die", "FightGround", "SmithAttack",
              "Default")
