// A physics body: gravity, forces and collisions move its object. It gathers the colliders of its
// object and of its children (those without a nearer body) into one Bullet body; it can be added at
// run time, to an object that already has colliders. After each physics step a dynamic body writes
// its pose into its object's transform; moving the transform by hand teleports the body (velocity
// kept). A kinematic body follows its transform instead and ignores forces.
//
// Forces follow the common engines' modes: Force (newtons, applied over the next step: velocity
// change force * fixed step / mass), Acceleration (ignores mass), Impulse (newton-seconds, at once:
// change impulse / mass) and VelocityChange (ignores mass). Non-finite forces are ignored and
// logged once per body.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

struct BodyEntry;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
 public:
  FW_COMPONENT(Rigidbody)
  static void Describe(TypeBuilder<Rigidbody>& t);
  ~Rigidbody() override;

  float mass = 1.0f;
  float drag = 0.0f;           // linear: velocity *= 1 - drag * dt each step
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;
  // A dynamic body's transform shows it between its last two physics steps, by how far game time
  // has run past the last one: motion reads evenly at any frame rate, one step behind the physics.
  bool interpolate = false;

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second, world space
  void SetAngularVelocity(const Vec3& w);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
  // A push away from `position` that falls off linearly from full strength at distance 0 to none at
  // `radius`, measured to the closest point of the body's colliders (its centre of mass when it has
  // none); nothing beyond the radius. A radius of 0 pushes with full strength at any distance.
  // The push direction is taken from `position` lowered by `upwardsModifier`, so a positive value
  // lifts the body; it is applied at that closest point, so an off-centre blast also spins it.
  void AddExplosionForce(float explosionForce, const Vec3& position, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  Vec3 worldCenterOfMass() const;
  bool IsSleeping() const;
  void WakeUp();
  bool inWorld() const { return entry_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  bool AcceptVector(const Vec3& v, const char* what);
  BodyEntry* entry_ = nullptr;
  // Kept while the body is outside the world, applied when it enters.
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  bool warnedNonFinite_ = false;
};

}  // namespace fw

FW_ENUM_NAMES(fw::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange")
