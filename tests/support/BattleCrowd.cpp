#include "tests/support/BattleCrowd.h"

#include "engine/core/SceneManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Instantiate.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/MobSpawner.h"
#include "game/battle/Tower.h"
#include "game/battle/WayPoint.h"

namespace fw::test {

using namespace fw::game;

bool StartCrowdLevel(const CrowdOptions& options) {
  GameController* gc = GameController::Instance;
  if (!gc || !gc->mobSpawner || gc->configs.empty() || !gc->myTower) return false;
  MobSpawner* spawner = gc->mobSpawner;
  gc->isTest = true;
  gc->configForTest = gc->configs[0];
  gc->myTower->maxHP = 1 << 30;
  gc->StartNewGame();
  // As the PLAY button's panel switch does: the start panel covers the play area and its touches.
  if (GameObject* start = Engine::Get().scenes().FindObject("UI Root/StartPanel")) start->SetActive(false);
  spawner->myConfig = {};
  if (spawner->whereToSpawn.empty() || spawner->botTemplates.empty()) return false;

  // The loops, in side 0's frame: lanes spread over the side's ground, each from its start to the
  // wall foot, up the wall and back down to its start, so the crowd covers the side as a real
  // crowd would (mobs piled on a few lines would mostly measure their colliders' overlaps).
  const int lanes = std::max(options.lanes, 1);
  Transform* frame = spawner->whereToSpawn[0]->transform()->parent();
  std::vector<WayPoint*> loops;
  for (int lane = 0; lane < lanes; ++lane) {
    auto node = [&](const char* name, Vec3 at, Enemy::AnimState s) {
      GameObject* go = CreateGameObject(name, frame->gameObject());
      go->transform()->localPosition = at;
      auto* wp = go->AddComponent<WayPoint>();
      wp->animState = s;
      return wp;
    };
    const float u =
        lanes > 1 ? static_cast<float>(lane) / static_cast<float>(lanes - 1) : 0.5f;  // 0..1 across the side
    WayPoint* ground = node("LoopGround", Vec3(-14.0f + 28.0f * u, 0, -24.0f + 4.0f * static_cast<float>(lane % 3)),
                            Enemy::AnimState::Move);
    WayPoint* foot = node("LoopFoot", Vec3(-3.4f + 6.8f * u, 0, -4.3f), Enemy::AnimState::Climb);
    WayPoint* top = node("LoopTop", Vec3(-3.4f + 6.8f * u, 12, -4.3f), Enemy::AnimState::Move);
    ground->nextWaypoints.emplace_back(foot);
    foot->nextWaypoints.emplace_back(top);
    top->nextWaypoints.emplace_back(ground);
    loops.push_back(ground);
    loops.push_back(foot);
    loops.push_back(top);
  }
  const auto& templates = spawner->botTemplates;
  for (int i = 0; i < options.mobs; ++i) {
    WayPoint* next = loops[static_cast<std::size_t>(i) % loops.size()];
    const std::size_t kind = options.everyTemplate ? static_cast<std::size_t>(i) % templates.size() : 0;
    GameObject* mob = Instantiate(templates[kind].Get(), gc->botContainer.Get());
    // Spread along the way to the node (the node before it is three entries back in its lane), so
    // the crowd walks, climbs and turns at once.
    const float t = static_cast<float>((i * 7919) % 1000) / 1000.0f;
    const std::size_t at = static_cast<std::size_t>(i) % loops.size();
    const WayPoint* before = loops[at % 3 == 0 ? at + 2 : at - 1];
    const Vec3 from = before->transform()->position(), to = next->transform()->position();
    mob->transform()->SetPosition(from + (to - from) * t);
    if (!options.colliders)
      for (Collider* c : mob->GetComponentsInChildren<Collider>()) Destroy(c);
    auto* e = mob->GetComponent<Enemy>();
    e->speed = options.speed;
    e->isImmortal = options.immortal;
    e->nextWaypoint = next;
    next->AddBot(mob);
  }
  Engine::Get().Step();
  return true;
}

}  // namespace fw::test
