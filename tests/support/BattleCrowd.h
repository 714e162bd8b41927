// A crowd on one side of the shipped battle scene, for benchmarks and steady-state tests: mobs of
// the first template on endless loops of waypoints (over the side's ground, into the tower's foot,
// up the wall and back), so the crowd keeps its size while it walks, climbs, turns and passes the
// ground trigger. The level holds one wave that never starts, so nothing else is released.
#pragma once

namespace fw::test {

struct CrowdOptions {
  int mobs = 50;
  bool colliders = true;       // false: the mobs lose their colliders (the battle's own cost alone)
  bool immortal = true;        // strokes must not thin the crowd
  int lanes = 24;              // loops spread across the side
  float speed = 4;             // the mobs' walking speed
  bool everyTemplate = false;  // the mob templates in turn instead of the first alone
};

// Starts a level in the loaded battle scene and fills side 0 with the crowd; one frame runs so the
// mobs have started. False when the battle scene is not the active one.
bool StartCrowdLevel(const CrowdOptions& options);

}  // namespace fw::test
