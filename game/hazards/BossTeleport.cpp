/*
 * Places a boss in the frame of its side's wall, found by SideFrame, and restarts its attack
 * animation over two frames.
 */
#include "game/hazards/BossTeleport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/MobSpawner.h"
#include "game/battle/WayPoint.h"

namespace fw::game::hazards {

Transform* SideFrame(const MobSpawner* spawner, int side) {
  if (!spawner || side < 0 || side >= static_cast<int>(spawner->whereToSpawn.size())) return nullptr;
  const WayPoint* node = spawner->whereToSpawn[static_cast<std::size_t>(side)];
  return node ? node->transform()->parent() : nullptr;
}

Vec3 TeleportOnWall(Transform& boss, int side, const MobSpawner* spawner, const GameController* gc) {
  Transform* frame = SideFrame(spawner, side);
  const float x = Random::Range(-2.0f, 2.0f);
  const float y = Random::Range(1.0f, 13.0f);
  const Vec3 spot(x, y, -3.8f);
  if (!frame) return spot;
  // Under the side's frame the same local numbers fit whichever side is used. Without this step
  // they would be read in the space of the boss's current parent.
  boss.SetParent(frame, true);
  boss.localPosition = spot;
  boss.localRotation = Quat(1, 0, 0, 0);
  boss.SetParent(gc && gc->botContainer ? gc->botContainer.Get() : nullptr, true);
  return spot;
}

Routine DelayAnim(Ref<Enemy> enemy) {
  co_await EndOfFrame();
  if (enemy) enemy->ChangeAnimState(Enemy::AnimState::Climb);
  co_await EndOfFrame();
  // The reference is tested again because the mob may be destroyed during the wait.
  if (enemy) enemy->ChangeAnimState(Enemy::AnimState::SmithAttack);
}

}  // namespace fw::game::hazards
