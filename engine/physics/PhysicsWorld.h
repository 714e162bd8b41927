// The physics service: one Bullet world holding every collider and body of the live scenes.
//
// Each fixed step (EngineSystem::OnFixedStep): copy transforms into Bullet (colliders, kinematic
// bodies, teleported dynamic bodies, changed shapes and settings), apply queued forces, step Bullet
// once by the fixed step, write dynamic bodies back into their transforms, then report trigger
// entries/exits and collision starts to the components of both objects.
//
// Bodies with `interpolate` then show, every frame, the pose between their last two steps; a
// transform moved by hand in the meantime is left alone (it teleports the body at the next sync).
//
// Queries synchronise lazily: the first query of each frame phase (before the fixed steps, during
// the updates, after the animators) copies the transforms that changed, so a ray cast in an
// update sees where mobs stood when that phase began. Physics::SyncTransforms forces it.
//
// Bullet layout: static colliders (moved by the game) sleep in the broadphase and are only
// re-inserted when they move; colliders of a body are query stand-ins that follow the body and do
// not collide themselves (the body's compound shape does). The broadphase keeps a tree per filter
// group and a moved collider looks for pairs only in the trees its group pairs with, so thousands
// of moving mob colliders cost their own updates and a look at the few triggers and bodies.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

class btCollisionWorld;

namespace fw {

class Collider;
class Rigidbody;

class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The running engine's world, or nullptr when no collider or body was ever enabled.
  static PhysicsWorld* Of();
  // The running engine's world, created on first use.
  static PhysicsWorld& Get();

  void OnFrameBegin() override;
  void OnFixedStep(double dt) override;
  void OnFixedStepsDone(double fraction) override;
  void OnAfterUpdate() override;
  // After the other services: it is added on first use, possibly while the engine walks its
  // services, and sorting late makes that an insertion behind the walk.
  int Order() const override { return 1000; }

  // Copies every changed transform into Bullet now.
  void SyncTransforms();
  bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask);
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask);

  // Applies changed fields of a body's component (mass, kinematic...) at once; forces call it so
  // that a mass set just before a push counts.
  void Refresh(Rigidbody* rb);

  std::size_t colliderCount() const;
  std::size_t bodyCount() const;
  // The Bullet world, for benchmarks and tests that compare with raw Bullet.
  btCollisionWorld* bulletWorld();

  struct Impl;

 private:
  friend class Collider;
  friend class Rigidbody;
  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(Rigidbody* rb);
  void Remove(Rigidbody* rb);
  void EnsureSynced();
  std::unique_ptr<Impl> impl_;
};

}  // namespace fw
