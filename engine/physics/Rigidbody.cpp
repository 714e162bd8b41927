/*
 * Forwards a body component's velocity, force and wake calls to the Bullet body behind `entry_`,
 * and hands the component to the physics world on enable and back on disable or destruction.
 * `entry_` may be null, so each use of the Bullet body is guarded: velocities then fall back to
 * stored copies, while forces are dropped. Vectors pass AcceptVector first; forces also pass
 * Pushable, which applies pending setting changes before anything reads the mass.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace fw {

FW_REGISTER_COMPONENT(Rigidbody)

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("freezeRotation", &Rigidbody::freezeRotation)
      .Field("interpolate", &Rigidbody::interpolate)
      .Method("WakeUp", &Rigidbody::WakeUp);
}

Rigidbody::~Rigidbody() {
  if (!entry_) return;
  // Of() rather than Get(), so that tearing down a component never creates a world.
  if (PhysicsWorld* w = PhysicsWorld::Of()) w->Remove(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Add(this); }

void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Of()) w->Remove(this);
}

bool Rigidbody::AcceptVector(const Vec3& v, const char* what) {
  if (math::IsFinite(v)) return true;
  // One flag serves all the methods of this component: after the first report, later non-finite
  // values are dropped silently.
  if (!warnedNonFinite_) {
    Log::Error(std::string("Rigidbody.") + what + " on " + gameObject()->name + ": ignored a value that is not finite");
    warnedNonFinite_ = true;
  }
  return false;
}

Vec3 Rigidbody::velocity() const { return entry_ ? ToVec(entry_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!AcceptVector(v, "SetVelocity")) return;
  // Stored even without a Bullet body, since velocity() returns this copy while `entry_` is null.
  velocity_ = v;
  if (!entry_) return;
  entry_->body->setLinearVelocity(ToBt(v));
  // Bullet does not move a sleeping body, so without waking it the new velocity would have no
  // effect yet.
  entry_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const { return entry_ ? ToVec(entry_->body->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (!AcceptVector(w, "SetAngularVelocity")) return;
  angularVelocity_ = w;
  if (!entry_) return;
  entry_->body->setAngularVelocity(ToBt(w));
  entry_->body->activate(true);
}

namespace {
// Whether forces reach the body now: the component's own flag decides, even before the world
// applied a change to it.
bool Pushable(Rigidbody& rb, BodyEntry* e) {
  if (!e || rb.isKinematic) return false;
  if (PhysicsWorld* w = PhysicsWorld::Of()) w->Refresh(&rb);
  // Read after Refresh, which may just have applied a changed `isKinematic`.
  return !e->kinematic;
}
// Bullet keeps the inverse mass, zero for a body that forces cannot move; an inverse of 0.5 gives
// 2, and zero gives 0 instead of a division by zero.
float BulletMass(const btRigidBody& b) { return b.getInvMass() > 0 ? 1.0f / static_cast<float>(b.getInvMass()) : 0.0f; }
}  // namespace

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!AcceptVector(force, "AddForce") || !Pushable(*this, entry_)) return;
  btRigidBody& b = *entry_->body;
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(ToBt(force)); break;
    // Scaling by mass cancels Bullet's division: acceleration 3 on mass 2 becomes force 6, which
    // again accelerates by 3.
    case ForceMode::Acceleration: b.applyCentralForce(ToBt(force * BulletMass(b))); break;
    case ForceMode::Impulse: b.applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + ToBt(force)); break;
  }
  b.activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!AcceptVector(torque, "AddTorque") || !Pushable(*this, entry_)) return;
  btRigidBody& b = *entry_->body;
  switch (mode) {
    case ForceMode::Force: b.applyTorque(ToBt(torque)); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(ToBt(torque)); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Mass-independent modes change the angular velocity directly (per step for Acceleration).
      const btScalar dt = mode == ForceMode::Acceleration ? btScalar(Engine::Get().config().fixedStep) : btScalar(1);
      // The angular factor must be applied by hand here, because setAngularVelocity ignores it and
      // would spin locked axes. With a step of 0.02, an Acceleration of 5 adds 0.1.
      b.setAngularVelocity(b.getAngularVelocity() + ToBt(torque) * dt * b.getAngularFactor());
      break;
    }
  }
  b.activate(true);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  if (!AcceptVector(force, "AddForceAtPosition") || !AcceptVector(position, "AddForceAtPosition") ||
      !Pushable(*this, entry_))
    return;
  btRigidBody& b = *entry_->body;
  // Bullet expects an offset from the centre of mass, not a world point; an offset not in line
  // with the force also adds spin.
  const btVector3 rel = ToBt(position) - b.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: b.applyForce(ToBt(force), rel); break;
    case ForceMode::Acceleration: b.applyForce(ToBt(force * BulletMass(b)), rel); break;
    case ForceMode::Impulse: b.applyImpulse(ToBt(force), rel); break;
    case ForceMode::VelocityChange: b.applyImpulse(ToBt(force * BulletMass(b)), rel); break;
  }
  b.activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vec3& position, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  // The three scalars are packed into a vector only to share the finite check.
  if (!AcceptVector(Vec3(explosionForce, explosionRadius, upwardsModifier), "AddExplosionForce") ||
      !AcceptVector(position, "AddExplosionForce") || !Pushable(*this, entry_))
    return;
  const Vec3 com = worldCenterOfMass();
  // Stays the centre of mass when no attached collider qualifies below.
  Vec3 closest = com;
  float best = std::numeric_limits<float>::infinity();
  for (const ColliderEntry* e : entry_->attached) {
    if (e->trigger || !e->shape) continue;
    const Aabb box = e->collider->bounds();
    const Vec3 p = ClosestPointOn(e->scaled, position, box.min, box.max);
    const float d = glm::length(p - position);
    if (d < best) {
      best = d;
      closest = p;
    }
  }
  const float distance = glm::length(closest - position);
  if (explosionRadius > 0 && distance > explosionRadius) return;
  // Linear falloff: radius 10 and distance 4 give 0.6, the rim gives 0. A radius of zero or less
  // means full strength at any distance.
  const float falloff = explosionRadius > 0 ? 1.0f - distance / explosionRadius : 1.0f;
  // Lowering the origin tilts the push upwards; range and falloff still use the real position.
  const Vec3 origin = position - Vec3(0.0f, upwardsModifier, 0.0f);
  // A blast on (or inside) the body pushes from there through its centre.
  Vec3 dir = closest - origin;
  if (glm::length(dir) < 1e-5f) dir = com - origin;
  // Last resort when the centre coincides with the origin too: normalising a zero vector would
  // give NaN.
  if (glm::length(dir) < 1e-5f) dir = math::kUp;
  AddForceAtPosition(glm::normalize(dir) * (explosionForce * falloff), closest, mode);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  // Without a Bullet body the transform's position stands in for the centre of mass.
  return entry_ ? ToVec(entry_->body->getCenterOfMassPosition()) : transform()->position();
}

// A body that merely wants to deactivate still counts as awake, as does one without an entry.
bool Rigidbody::IsSleeping() const { return entry_ && entry_->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
  if (entry_) entry_->body->activate(true);
}

}  // namespace fw
