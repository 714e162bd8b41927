// A second kind of path: MobLauncher releases a mob every 2 s and steers it along its own chain of
// LauncherWP nodes at a fixed speed, then hands it over to an ordinary waypoint path (the last
// launcher node's `whereToStop`), from where the mob moves by itself.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class WayPoint;
class Enemy;

class LauncherWP : public Component {
 public:
  FW_COMPONENT(LauncherWP)
  Ref<WayPoint> whereToStop;
  std::vector<Ref<LauncherWP>> nextWaypoints;  // empty: the last launcher node
  Color colorForEditor = Color::White();
  static void Describe(TypeBuilder<LauncherWP>& t);
};

class MobLauncher : public Component {
 public:
  FW_COMPONENT(MobLauncher)

  Ref<GameObject> mobTemplate;
  Ref<LauncherWP> startWP;
  float launchTimer = 0;
  // Parallel lists: a steered mob, the node it heads for and its Enemy share an index.
  std::vector<Ref<GameObject>> mobs;
  std::vector<Ref<LauncherWP>> wayPoints;
  std::vector<Ref<Enemy>> enemies;
  Ref<GameObject> currentMob;

  void LaunchMob();
  void ProcessMobs();
  void ResetMe();

  void OnUpdate() override;
  static void Describe(TypeBuilder<MobLauncher>& t);

 private:
  void RemoveAt(std::size_t index);
};

}  // namespace fw::game
