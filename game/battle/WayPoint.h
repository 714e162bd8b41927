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

  // The node's world position and heading (degrees about the vertical axis), worked out once a
  // frame however many mobs head here.
  Vec3 WorldPosition() const;
  float WorldHeading() const;

  // Bookkeeping of the mobs heading here; destroyed mobs drop out.
  void AddBot(GameObject* bot);
  void RemoveBot(GameObject* bot);

  static void Describe(TypeBuilder<WayPoint>& t);

 private:
  void Refresh() const;
  mutable std::int64_t cachedFrame_ = -1;
  mutable Vec3 cachedPosition_{0, 0, 0};
  mutable float cachedHeading_ = 0;
};

}  // namespace fw::game
