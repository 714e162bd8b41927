// Places on the tower's sides: the frame of a side, and what the teleporter (Boss2) and the splitter
// (Boss3) share: the jump to a random spot on the wall of the boss's side, and the attack restart
// after each jump.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace fw {
class Transform;
}

namespace fw::game {

class Enemy;
class GameController;
class MobSpawner;

namespace hazards {

// The frame of a side of the tower (the parent of the side's spawn node), or null when the scene
// lacks it.
Transform* SideFrame(const MobSpawner* spawner, int side);

// Moves `boss` to a random spot of its side's wall (local x -2..2, y 1..13, z -3.8 in the frame of
// the side's spawn node, facing the wall) and back under the battle's mob container, keeping that
// world position. Returns the local spot; the boss stays where it is when the side has no frame.
Vec3 TeleportOnWall(Transform& boss, int side, const MobSpawner* spawner, const GameController* gc);

// Restarts the attack: Climb at the end of this frame, then SmithAttack at the end of the next
// (a change to the state the mob is already in is ignored, so passing through Climb re-fires it).
Routine DelayAnim(Ref<Enemy> enemy);

}  // namespace hazards
}  // namespace fw::game
