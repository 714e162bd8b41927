/*
 * Ties a collider component to the physics world and answers queries about that one collider.
 * Enabling adds it to the world, disabling or destroying removes it, and `entry_` is non-null only
 * in between. The queries read Bullet's object and shape through that entry, so each handles a
 * null entry first. The RaycastHit accessors resolve their collider reference on each call and
 * give nullptr once it no longer resolves.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

FW_REGISTER_COMPONENT(Collider)

void Collider::Describe(TypeBuilder<Collider>& t) { t.Field("isTrigger", &Collider::isTrigger); }

Collider::~Collider() {
  if (!entry_) return;
  if (PhysicsWorld* w = PhysicsWorld::Of()) w->Remove(this);
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(this); }

void Collider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Of()) w->Remove(this);
}

Rigidbody* Collider::attachedRigidbody() const { return entry_ && entry_->body ? entry_->body->rigidbody : nullptr; }

Aabb Collider::bounds() const {
  if (!entry_ || !entry_->shape) return {};
  btVector3 mn, mx;
  entry_->shape->getAabb(entry_->object->getWorldTransform(), mn, mx);
  return {ToVec(mn), ToVec(mx)};
}

Vec3 Collider::ClosestPoint(const Vec3& position) const {
  ScaledShape s;
  if (!ScaleShape(shape(), WorldPose(transform()), &s)) return position;
  Aabb box = bounds();
  // Outside the world bounds() is a zero box at (0, 0, 0), which has nothing to do with where the
  // object is; the shape's own origin stands in for it.
  if (!entry_) box = {s.origin, s.origin};
  return ClosestPointOn(s, position, box.min, box.max);
}

namespace {
struct SingleCallback : btCollisionWorld::RayResultCallback {
  btVector3 normal{0, 0, 0};
  int triangle = -1;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Narrowing the fraction makes Bullet pass over later hits that are farther away, so the last
    // one recorded is the nearest.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    triangle = r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart >= 0 ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
  }
};
}  // namespace

bool Collider::Raycast(const Ray& given, RaycastHit* hit, float maxDistance) const {
  // Written as a negated comparison so that a NaN distance is refused too.
  if (!entry_ || !entry_->inBullet || !given.IsUsable() || !(maxDistance >= 0)) return false;
  const Ray ray = given.Normalized();
  // Bullet casts segments: stop at the far side of this collider's box.
  const Aabb box = bounds();
  // Distance to the box centre plus the full diagonal, which is beyond any point of the box. For a
  // 2 x 2 x 2 box 10 units away this is 10 + 3.46 = 13.46, so even an infinite `maxDistance` gives
  // a finite segment.
  const float reach = glm::length(box.center() - ray.origin) + glm::length(box.size());
  const float length = std::min(maxDistance, reach);
  if (!(length > 0)) return false;
  const btTransform from(btQuaternion::getIdentity(), ToBt(ray.origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(ray.GetPoint(length)));
  SingleCallback cb;
  cb.m_closestHitFraction = 1;
  cb.m_collisionObject = nullptr;
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  btCollisionWorld::rayTestSingle(from, to, entry_->object.get(), entry_->shape.get(), entry_->object->getWorldTransform(), cb);
  if (!cb.hasHit()) return false;
  // The hit fraction is relative to the shortened segment, so it is scaled by `length`, not
  // `maxDistance`: 0.5 of 13.46 is a hit at 6.73.
  if (hit) FillHit(*entry_, ray, static_cast<float>(cb.m_closestHitFraction) * length, cb.normal, cb.triangle, hit);
  return true;
}

GameObject* RaycastHit::gameObject() const {
  Collider* c = collider.Get();
  return c ? c->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
  Collider* c = collider.Get();
  return c ? c->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider.Get();
  return c ? c->attachedRigidbody() : nullptr;
}

}  // namespace fw
