// Path nodes. A WayPoint says which nodes may come next (empty: the end of a path, at the tower top,
// where a mob stops and strikes), which animation state a mob takes when it arrives, whether the mob
// loses its immortality there, and how fast mobs travel toward it. Its heading (rotation about the
// vertical axis) turns the model of every mob heading toward it. Mobs keep `myBots` up to date.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"
#include "game/battle/Enemy.h"

namespace fw::game {

class WayPoint : public Component {
 public:
  FW_COMPONENT(WayPoint)

  Enemy::AnimState animState = Enemy::AnimState::Move;
  bool isImmortal = false;
  float speedMultiplier = 1;
  std::vector<Ref<GameObject>> myBots;
  std::vector<Ref<WayPoint>> nextWaypoints;
  Color colorForEditor = Color::White();

  bool CheckIsBusy() const { return Bots() > 1; }
  int Bots() const;

  // Bookkeeping of the mobs heading here; destroyed mobs drop out.
  void AddBot(GameObject* bot);
  void RemoveBot(GameObject* bot);

  static void Describe(TypeBuilder<WayPoint>& t);
};

}  // namespace fw::game
