// The splitter: it shows up at a random spot of its wall; every hit that does not kill it leaves a
// copy of it behind (with the hit points it has left, counted by the spawner) and sends it to a new
// spot. A splitter of h hit points takes 2^h - 1 hits and leaves 2^(h-1) - 1 copies in all.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"
#include "game/battle/BattleHooks.h"

namespace fw::game {

class Enemy;
class GameController;
class MobSpawner;

class Boss3 : public Component, public IBossBehaviour {
 public:
  FW_COMPONENT(Boss3)

  float copyTimer = 0;  // wraps at 2 s; nothing reads it
  Ref<GameController> gameController;
  Ref<MobSpawner> mobSpawner;
  Vec3 finalPos{0, 0, 0};
  Ref<Enemy> myScript;
  int jumpsLeft = 5;           // one less per copy; nothing reads it
  Ref<GameObject> myParticle;  // shown while the boss lives

  void Teleport() override;
  void GetHit() override;
  void CopyMe();
  int BossKind() const override { return 3; }
  void CallAnimation();

  void OnStart() override;
  void OnUpdate() override;
  std::string ContentProblem() const override;
  static void Describe(TypeBuilder<Boss3>& t);
};

}  // namespace fw::game
