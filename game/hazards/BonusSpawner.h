// A coin cannon of the bonus level: one volley fires one object (normally a coin) per force record.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class GameController;

class BonusSpawner : public Component {
 public:
  FW_COMPONENT(BonusSpawner)

  // One object of a volley: launch strength and elevation (degrees) in the world's x-y plane.
  struct ForceInfo {
    float force = 0;
    float angle = 0;
    static void DescribeRecord(TypeBuilder<ForceInfo>& t);
  };

  Ref<GameController> gameController;
  Ref<GameObject> currentBomb;   // the last object fired
  Ref<GameObject> bombTemplate;  // must carry a physics body
  std::vector<ForceInfo> forces;
  float timer = 1;  // not read
  Ref<Animator> cannon;

  void SpawnBonus();

  void OnStart() override;
  std::string ContentProblem() const override;
  static void Describe(TypeBuilder<BonusSpawner>& t);
};

}  // namespace fw::game
