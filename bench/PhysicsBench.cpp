// Physics hot paths of the battle: the touch ray cast every frame against thousands of live mob
// colliders on the four walls (against a brute-force loop over every collider and against raw
// Bullet on the same world), and keeping moving mob colliders in sync with their transforms.
#include <benchmark/benchmark.h>

#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using fw::Vec2;
using fw::Vec3;

// The level: a tower of four 20 m walls around the origin, mobs climbing the outside of each wall
// (a root object per mob under the mob container, its collider on a child, as in the templates),
// and the battle camera looking at wall 0.
struct Level {
  std::unique_ptr<fw::Engine> engine;
  fw::GameObject* container = nullptr;
  std::vector<fw::GameObject*> mobs;
  std::vector<fw::Collider*> colliders;
  std::vector<fw::Ray> rays;

  explicit Level(int mobCount, bool kinematicBodies = false) {
    engine = std::make_unique<fw::Engine>();
    container = fw::CreateGameObject("Mobs");
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> along(-9.5f, 9.5f), height(0.0f, 19.0f);
    for (int i = 0; i < mobCount; ++i) {
      const int side = i % 4;
      fw::GameObject* mob = fw::CreateGameObject("mob", container);
      // Wall `side` faces outwards along -Z, +X, +Z, -X; the mob stands half a metre off it.
      mob->transform()->SetEulerAngles({0, 90.0f * static_cast<float>(side), 0});
      mob->transform()->localPosition = mob->transform()->rotation() * Vec3(along(rng), height(rng), -10.5f);
      fw::GameObject* body = fw::CreateGameObject("body", mob);
      body->SetActive(false);
      fw::Collider* c = nullptr;
      if (i % 2 == 0) {
        auto* capsule = body->AddComponent<fw::CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.2f;
        capsule->center = {0, 0.6f, 0};
        c = capsule;
      } else {
        auto* box = body->AddComponent<fw::BoxCollider>();
        box->size = {0.6f, 1.0f, 0.6f};
        box->center = {0, 0.5f, 0};
        c = box;
      }
      if (kinematicBodies) body->AddComponent<fw::Rigidbody>()->isKinematic = true;
      body->SetActive(true);
      mobs.push_back(mob);
      colliders.push_back(c);
    }
    fw::GameObject* cam = fw::CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->localPosition = {0, 12, -34};
    cam->transform()->SetEulerAngles({12, 0, 0});
    fw::Camera* camera = cam->AddComponent<fw::Camera>();
    // A finger's path: 256 touch points over the screen (many hit a mob, some the sky).
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        rays.push_back(camera->ScreenPointToRay(Vec2(67.5f * (static_cast<float>(x) + 0.5f), 120.0f * (static_cast<float>(y) + 0.5f))));
    fw::PhysicsWorld::Get().SyncTransforms();
  }
};

void Physics_RayCast(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    fw::RaycastHit hit;
    hits += fw::Physics::Raycast(level.rays[i++ % level.rays.size()], &hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(Physics_RayCast)->Name("Physics/RayCast")->Arg(5000);

// The naive peer: every collider's own ray test, keeping the nearest.
void Physics_RayCastBruteForce(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const fw::Ray& ray = level.rays[i++ % level.rays.size()];
    fw::RaycastHit best, hit;
    float nearest = std::numeric_limits<float>::infinity();
    for (fw::Collider* c : level.colliders) {
      const int layer = c->gameObject()->layer;
      if (!((fw::Physics::kDefaultRaycastLayers >> layer) & 1)) continue;
      if (c->Raycast(ray, &hit, nearest) && hit.distance < nearest) {
        nearest = hit.distance;
        best = hit;
      }
    }
    hits += best.collider ? 1 : 0;
    benchmark::DoNotOptimize(best);
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(Physics_RayCastBruteForce)->Name("Physics/RayCastBruteForce")->Arg(5000);

// The floor: Bullet's own closest-hit ray test on the same world, the same segment and the same
// narrow-phase choice, with no layer filter and no result conversion.
void Physics_RayCastRawBullet(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  btCollisionWorld* world = fw::PhysicsWorld::Get().bulletWorld();
  btVector3 mn, mx;
  world->getBroadphase()->getBroadphaseAabb(mn, mx);
  const float length = static_cast<float>((mx - mn).length()) + 40.0f;  // beyond the far wall
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const fw::Ray& ray = level.rays[i++ % level.rays.size()];
    const Vec3 to = ray.GetPoint(length);
    const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z), end(to.x, to.y, to.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, end);
    cb.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world->rayTest(from, end, cb);
    hits += cb.hasHit() ? 1 : 0;
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(Physics_RayCastRawBullet)->Name("Physics/RayCastRawBullet")->Arg(5000);

// One frame of mobs walking: every mob moves (its collider on a child follows), then the world
// copies the transforms into Bullet. `per_collider` is the time per moving collider.
void MoveAndSync(benchmark::State& state, bool kinematicBodies) {
  const int n = static_cast<int>(state.range(0));
  Level level(n, kinematicBodies);
  fw::PhysicsWorld& world = fw::PhysicsWorld::Get();
  float step = 0.01f;
  for (auto _ : state) {
    for (fw::GameObject* mob : level.mobs) mob->transform()->localPosition.y += step;
    step = -step;  // up and down again, so the world stays where it is
    world.SyncTransforms();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_collider"] = benchmark::Counter(static_cast<double>(n),
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Physics_SyncKinematic(benchmark::State& state) { MoveAndSync(state, false); }
BENCHMARK(Physics_SyncKinematic)->Name("Physics/SyncKinematic")->Arg(50)->Arg(5000);

// The same with a kinematic body on every mob (as a mob that reached the tower top gets one).
void Physics_SyncKinematicBodies(benchmark::State& state) { MoveAndSync(state, true); }
BENCHMARK(Physics_SyncKinematicBodies)->Name("Physics/SyncKinematicBodies")->Arg(50)->Arg(5000);

// A whole physics step of the battle: moving mobs, a ground trigger that watches them, and a few
// bodies falling (dying mobs), through the engine's fixed-step hook.
void Physics_BattleStep(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  fw::GameObject* ground = fw::CreateGameObject("GroundTrigger");
  ground->SetActive(false);
  auto* zone = ground->AddComponent<fw::BoxCollider>();
  zone->size = {40, 1, 40};
  zone->isTrigger = true;
  ground->SetActive(true);
  for (int i = 0; i < 8; ++i) level.mobs[static_cast<std::size_t>(i)]->AddComponent<fw::Rigidbody>();
  fw::PhysicsWorld& world = fw::PhysicsWorld::Get();
  const double dt = level.engine->config().fixedStep;
  float step = 0.01f;
  for (auto _ : state) {
    for (fw::GameObject* mob : level.mobs) mob->transform()->localPosition.y += step;
    step = -step;
    world.OnFixedStep(dt);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Physics_BattleStep)->Name("Physics/BattleStep")->Arg(5000);

}  // namespace
