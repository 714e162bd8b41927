/*
 * Releases a copy of the template every 2 s and steers each copy from one LauncherWP node to the
 * next. ProcessMobs moves the mobs each frame and picks a random follower at each node. At a node
 * without followers it gives the mob its ordinary waypoint and drops it from the lists. The three
 * parallel lists must be changed together.
 */
#include "game/battle/MobLauncher.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/WayPoint.h"

namespace fw::game {
namespace {
constexpr float kLaunchEvery = 2.0f;
constexpr float kLaunchSpeed = 10.0f;
// Compared with a squared distance, so a mob arrives within 0.2 units of the node.
constexpr float kArrivalSquared = 0.04f;
}  // namespace

void LauncherWP::Describe(TypeBuilder<LauncherWP>& t) {
  t.Field("whereToStop", &LauncherWP::whereToStop)
      .Field("nextWaypoints", &LauncherWP::nextWaypoints)
      .Field("colorForEditor", &LauncherWP::colorForEditor);
}
FW_REGISTER_COMPONENT(LauncherWP)

void MobLauncher::Describe(TypeBuilder<MobLauncher>& t) {
  t.Field("mobTemplate", &MobLauncher::mobTemplate)
      .Field("startWP", &MobLauncher::startWP)
      .Field("launchTimer", &MobLauncher::launchTimer)
      .Field("mobs", &MobLauncher::mobs)
      .Field("wayPoints", &MobLauncher::wayPoints)
      .Field("enemies", &MobLauncher::enemies)
      .Field("currentMob", &MobLauncher::currentMob);
  t.Method("LaunchMob", &MobLauncher::LaunchMob).Method("ProcessMobs", &MobLauncher::ProcessMobs).Method("ResetMe", &MobLauncher::ResetMe);
}
FW_REGISTER_COMPONENT(MobLauncher)

void MobLauncher::OnUpdate() {
  launchTimer += Time::deltaTime();
  if (launchTimer >= kLaunchEvery) {
    launchTimer = 0;
    LaunchMob();
  }
  ProcessMobs();
}

void MobLauncher::LaunchMob() {
  if (!mobTemplate) return;
  GameController* gc = GameController::Instance;
  GameObject* mob = Instantiate(mobTemplate.Get(), gc ? gc->botContainer.Get() : nullptr);
  if (!mob) return;
  mob->transform()->SetPosition(transform()->position());
  currentMob = mob;
  mobs.emplace_back(mob);
  wayPoints.push_back(startWP);
  enemies.emplace_back(mob->GetComponent<Enemy>());
}

// All three lists lose the same index; otherwise a mob would be paired with another mob's node or
// Enemy.
void MobLauncher::RemoveAt(std::size_t index) {
  mobs.erase(mobs.begin() + static_cast<std::ptrdiff_t>(index));
  wayPoints.erase(wayPoints.begin() + static_cast<std::ptrdiff_t>(index));
  enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(index));
}

void MobLauncher::ProcessMobs() {
  const Vec3 up = transform()->up();
  // From the end, so removing an entry keeps the indices still to visit valid.
  for (std::size_t k = mobs.size(); k-- > 0;) {
    GameObject* mob = mobs[k];
    if (!mob) {
      // A mob destroyed while steered (killed on the way) leaves its entries too.
      RemoveAt(k);
      continue;
    }
    LauncherWP* node = wayPoints[k];
    if (!node) continue;
    Transform* t = mob->transform();
    const Vec3 target = node->transform()->position();
    // The small upward offset keeps the direction from being zero when the mob stands exactly on
    // its node.
    t->SetRotation(math::LookRotation(target - t->position() + up * 0.001f));
    // Capped at the remaining distance to prevent overshooting: a 0.05 s frame allows 0.5 units,
    // but a mob 0.3 away moves only 0.3.
    const float step = std::min(kLaunchSpeed * Time::deltaTime(), glm::length(target - t->position()));
    t->SetPosition(t->position() + t->forward() * step);
    Enemy* enemy = enemies[k];
    if (enemy && enemy->pivot) enemy->pivot->transform()->SetRotation(math::Euler(0, node->transform()->eulerAngles().y, 0));
    const Vec3 offset = target - t->position();
    if (glm::dot(offset, offset) <= kArrivalSquared) {
      if (!node->nextWaypoints.empty()) {
        wayPoints[k] = node->nextWaypoints[static_cast<std::size_t>(Random::Range(0, static_cast<int>(node->nextWaypoints.size())))];
      } else {
        // The waypoint is handed over before the entry goes, since the mob is no longer steered
        // here afterwards.
        if (enemy) enemy->nextWaypoint = node->whereToStop;
        RemoveAt(k);
      }
    }
  }
}

// Stops steering the mobs without destroying them; the launch timer keeps its value.
void MobLauncher::ResetMe() {
  mobs.clear();
  wayPoints.clear();
  enemies.clear();
}

}  // namespace fw::game
