// The teleporter: it shows up at a random spot of its wall and jumps to a new one each time it is
// hit and each time it strikes, with a flash where it lands. At its death the flash goes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"
#include "game/battle/BattleHooks.h"

namespace fw::game {

class Enemy;
class GameController;
class MobSpawner;

class Boss2 : public Component, public IBossBehaviour {
 public:
  FW_COMPONENT(Boss2)

  float teleportTimer = 0;  // wraps at 0.7 s and on every hit; nothing reads it
  Ref<GameController> gameController;
  Ref<MobSpawner> mobSpawner;
  Vec3 finalPos{0, 0, 0};
  Ref<Enemy> myScript;
  Ref<GameObject> myParticle;  // the teleport flash

  void Teleport() override;
  void GetHit() override;
  int BossKind() const override { return 2; }
  void CallAnimation();

  void OnStart() override;
  void OnUpdate() override;
  std::string ContentProblem() const override;
  static void Describe(TypeBuilder<Boss2>& t);
};

}  // namespace fw::game
