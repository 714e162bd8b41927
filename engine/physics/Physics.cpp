/*
 * Forwards game code's ray casts and sync requests to the engine's PhysicsWorld and holds the
 * global settings that the world reads back. Where no world exists a cast misses and a sync does
 * nothing, while the settings still work because they live here. A new gravity reaches Bullet at
 * the world's next sync.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

namespace fw {
namespace {

struct Settings {
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  bool autoSyncTransforms = false;
};
Settings gSettings;
// The reset assigns a fresh Settings, so a new field is covered as soon as it has a default
// initialiser.
[[maybe_unused]] const bool kReset = (Engine::RegisterStaticReset([] { gSettings = {}; }), true);

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask) {
  PhysicsWorld* w = PhysicsWorld::Of();
  return w && w->Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, int layerMask) {
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  PhysicsWorld* w = PhysicsWorld::Of();
  return w ? w->RaycastAll(ray, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

Vec3 Physics::gravity() { return gSettings.gravity; }

void Physics::SetGravity(const Vec3& g) {
  // A NaN or infinite gravity is dropped and the old value stays; it would otherwise spread into
  // body velocities.
  if (math::IsFinite(g)) gSettings.gravity = g;
}

bool Physics::queriesHitTriggers() { return gSettings.queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { gSettings.queriesHitTriggers = value; }

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Of()) w->SyncTransforms();
}

bool Physics::autoSyncTransforms() { return gSettings.autoSyncTransforms; }
void Physics::SetAutoSyncTransforms(bool value) { gSettings.autoSyncTransforms = value; }

GameObject* Collision::gameObject() const {
  Collider* c = collider.Get();
  return c ? c->gameObject() : nullptr;
}

}  // namespace fw
