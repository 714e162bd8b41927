// A wall cannon: it slides back and forth along its side's wall and, while shown and a level runs,
// fires a bomb almost straight up every 5 seconds, drifting along its side's world axis. The game
// controller shows the current side's one by chance (GameController::ActivateBombSpawner).
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class GameController;

class BombSpawner : public Component {
 public:
  FW_COMPONENT(BombSpawner)

  Ref<GameController> gameController;
  Ref<GameObject> currentBomb;
  Ref<GameObject> bombTemplate;  // must carry a physics body
  Ref<GameObject> keyTemplate;   // not read
  float force = 0;
  float angle = 0;  // degrees, elevation of the last shot
  Ref<Animator> cannon;
  Ref<Transform> whereToShoot;
  Ref<Transform> gun;
  float timer = 5;
  int side = 0;
  Vec3 transformRight{1, 0, 0};
  int right = 1;

  void SpawnBomb();
  float GetXBySide() const;
  float GetZBySide() const;
  void Moving();

  void OnStart() override;
  void OnUpdate() override;
  std::string ContentProblem() const override;
  static void Describe(TypeBuilder<BombSpawner>& t);
};

}  // namespace fw::game
