// Internal to engine/physics: the Bullet-side records behind colliders and bodies, and the
// conversions between glm and Bullet types. Nothing outside this folder includes it.
#pragma once

#include <memory>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace fw {

class Rigidbody;
class Transform;
struct BodyEntry;

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 ToVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// World position, rotation and scale of a transform in one walk up its parents (the same
// composition as Transform::position/rotation/lossyScale, which each walk separately).
struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1.0f};
  bool operator==(const Pose&) const = default;
  bool IsFinite() const;
};
Pose WorldPose(const Transform* t);

// Broadphase filter groups. Static pairs never reach the broadphase's pair list: static colliders
// only pair with bodies, triggers and rays.
enum FilterGroup : int {
  kGroupStatic = 1,     // a collider without a body
  kGroupTrigger = 2,    // a trigger collider (with or without a body)
  kGroupProxy = 4,      // a collider of a body: stands in for it in queries and trigger checks
  kGroupDynamic = 8,    // a dynamic body's compound
  kGroupKinematic = 16, // a kinematic body's compound
  kGroupQuery = 32,     // rays
};

// The collider's geometry after applying its object's scale, and where it sits in the world.
struct ScaledShape {
  ColliderShape::Kind kind = ColliderShape::Kind::None;
  Vec3 halfExtents{0.0f};  // box
  float radius = 0;        // sphere, capsule
  float halfSegment = 0;   // capsule: half the length between the caps' centres
  int axis = 1;            // capsule
  Vec3 meshScale{1.0f};    // mesh
  Vec3 origin{0.0f};       // world centre (mesh: the object's origin)
  Quat rotation{1, 0, 0, 0};
};
// False when the shape cannot be built (non-finite numbers, no usable mesh).
bool ScaleShape(const ColliderShape& spec, const Pose& pose, ScaledShape* out);
Vec3 ClosestPointOn(const ScaledShape& s, const Vec3& p, const Vec3& aabbMin, const Vec3& aabbMax);

// Bullet's copy of a mesh, shared by every collider that uses the same CollisionMesh.
struct MeshShapeData {
  std::shared_ptr<const CollisionMesh> mesh;  // held so its address is never reused for another
  std::vector<btScalar> positions;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct ColliderEntry {
  Collider* collider = nullptr;
  Transform* transform = nullptr;
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> shape;  // null while the shape cannot be built
  ColliderShape spec;                       // what `shape` was built from
  Vec3 builtScale{1.0f};
  ScaledShape scaled;
  Pose pose;                                // as last synchronised
  bool trigger = false;
  bool inBullet = false;
  int group = 0;
  BodyEntry* body = nullptr;                // the body it belongs to
  std::size_t index = 0;                    // in Impl::colliders
  bool warnedPose = false;
  bool warnedShape = false;
};

struct BodyEntry {
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderEntry*> attached;  // every collider that moves with it, triggers included
  std::vector<ColliderEntry*> children;  // compound child index -> collider (non-triggers)
  Vec3 centerOfMass{0.0f};              // in the object's rotated frame, world units
  Pose written;                         // the pose last written into (or read from) the transform
  Vec3 velocityBeforeStep{0.0f};        // for collision reports: the speed of the impact
  // Interpolated bodies: the true pose before and after the last step (object position, rotation).
  Vec3 stepFromPosition{0.0f}, stepToPosition{0.0f};
  Quat stepFromRotation{1, 0, 0, 0}, stepToRotation{1, 0, 0, 0};
  bool hasStepPair = false;
  bool compoundDirty = true;
  // Settings as last applied, to notice changes made to the component's fields.
  float mass = -1, drag = -1, angularDrag = -1;
  bool kinematic = false, gravity = true, freezeRotation = false;
  bool inBullet = false;
  std::size_t index = 0;
};

// Fills a ray hit on collider `e` at `distance` along the ray; `triangle` is the mesh triangle
// Bullet reported (or -1).
void FillHit(const ColliderEntry& e, const Ray& ray, float distance, const btVector3& normal, int triangle,
             RaycastHit* hit);

}  // namespace fw
