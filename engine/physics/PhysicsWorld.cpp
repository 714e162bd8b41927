/*
 * Mirrors the scene's colliders and rigid bodies into a Bullet world, steps it, writes the results
 * into the transforms and reports touches to components. Each collider has its own static
 * collision object, which rays and triggers meet; a solid collider of a body is also a child of
 * that body's compound, and the compound is what collides. A fixed step syncs transforms, steps
 * Bullet, writes poses back, collects contact changes and only then runs handlers. Queries sync
 * first when the shared stale flag is set. Impl owns the records, and components point to them
 * through entry_.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/GroupBroadphase.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace fw {
namespace {

// btCollisionObject user index: which record the user pointer holds.
constexpr int kUserCollider = 1;
constexpr int kUserBody = 2;

// Bullet pairs two objects only when each one's group is in the other's mask, so these masks must
// stay symmetric: kStaticMask names kGroupDynamic and kDynamicMask names kGroupStatic. Static
// colliders and kinematic bodies do not name each other and so never pair.
constexpr int kStaticMask = kGroupDynamic | kGroupTrigger | kGroupQuery;
// Triggers meet a body through its collider proxies, so the two compound groups are absent here.
constexpr int kTriggerMask = kGroupStatic | kGroupProxy | kGroupTrigger | kGroupQuery;
// A proxy lies inside its own body's compound; naming the dynamic group here would give the two a
// lasting contact.
constexpr int kProxyMask = kGroupTrigger | kGroupQuery;
constexpr int kDynamicMask = kGroupStatic | kGroupDynamic | kGroupKinematic;
constexpr int kKinematicMask = kGroupDynamic;

// Box margins round the corners of Bullet's boxes; keep them small next to the box itself.
constexpr btScalar kBoxMargin = btScalar(0.04);
// Lower bound for scaled sizes: a box flattened to scale 0 on one axis becomes a sliver with this
// half extent instead of a degenerate shape.
constexpr float kMinExtent = 1e-4f;

// Packs the index into the high half and the generation into the low half, so index 3 with
// generation 2 gives 0x0000000300000002. CollectContacts unpacks keys by the same layout.
std::uint64_t Key(Handle h) { return (static_cast<std::uint64_t>(h.index) << 32) | h.generation; }

// An unordered pair of scene objects (colliders or bodies) that touch.
struct PairKey {
  std::uint64_t a = 0, b = 0;
  // Puts the smaller key first, so that (x, y) and (y, x) are the same pair whichever side Bullet
  // lists first in a manifold.
  static PairKey Of(Handle x, Handle y) {
    std::uint64_t kx = Key(x), ky = Key(y);
    return kx < ky ? PairKey{kx, ky} : PairKey{ky, kx};
  }
  bool Has(std::uint64_t k) const { return a == k || b == k; }
  // Orders by a, then b; SortUnique and the binary search in Has depend on it.
  auto operator<=>(const PairKey&) const = default;
};

// Normalises because a product of several parent rotations drifts from unit length, while Bullet
// expects a pure rotation.
btTransform Frame(const Quat& rotation, const Vec3& origin) {
  return btTransform(ToBt(glm::normalize(rotation)), ToBt(origin));
}

// Gives the weight of a collider in its body's centre of mass. A capsule is a sphere plus a
// cylinder of length 2 * halfSegment. A mesh counts as its bounding box, with a floor so that a
// flat one still has some weight.
float Volume(const ScaledShape& s, const btCollisionShape* shape) {
  constexpr float kPi = 3.14159265f;
  switch (s.kind) {
    case ColliderShape::Kind::Box: return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ColliderShape::Kind::Sphere: return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
    case ColliderShape::Kind::Capsule:
      return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius + kPi * s.radius * s.radius * 2.0f * s.halfSegment;
    case ColliderShape::Kind::Mesh: {
      btVector3 mn, mx;
      shape->getAabb(btTransform::getIdentity(), mn, mx);
      const btVector3 d = mx - mn;
      return std::max(1e-6f, static_cast<float>(d.x() * d.y() * d.z()));
    }
    case ColliderShape::Kind::None: break;
  }
  return 0;
}

// Ray result callbacks. Every candidate passes the object's current layer through the query's
// mask; the layer is read live, so moving an object to "ignore raycast" takes effect at once.
bool LayerAccepted(const btBroadphaseProxy* proxy, int layerMask) {
  // Compounds carry kUserBody and are refused, so the cast of the user pointer below is valid and
  // a hit names a single collider.
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (object->getUserIndex() != kUserCollider) return false;
  const auto* entry = static_cast<const ColliderEntry*>(object->getUserPointer());
  const auto layer = static_cast<unsigned>(entry->collider->gameObject()->layer);
  // Shifting by 32 or more is undefined, so the range is tested first; the cast turns a negative
  // layer into a huge number that fails the same test. With the mask ~(1 << 2), layer 2 yields 0
  // and is skipped, layer 3 yields 1.
  return layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u) != 0;
}

// A hit as Bullet gives it, with a fraction of the cast segment in place of a distance and the
// normal already turned into world space. Fill converts it into a RaycastHit.
struct RawHit {
  const btCollisionObject* object = nullptr;
  btScalar fraction = 1;
  btVector3 normal{0, 0, 0};
  int triangle = -1;
};

RawHit ToRaw(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
  RawHit h;
  h.object = r.m_collisionObject;
  h.fraction = r.m_hitFraction;
  h.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  // Bullet also fills this record for the child of a compound, with part -1 and the child's number
  // as the index; only a part of 0 or more marks a mesh triangle.
  if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart >= 0) h.triangle = r.m_localShapeInfo->m_triangleIndex;
  return h;
}

struct ClosestCallback : btCollisionWorld::RayResultCallback {
  int layerMask = Physics::kAllLayers;
  bool filterLayers = true;
  RawHit best;
  // Tests only the object's group against the ray's mask, where the base class also tests the
  // object's mask against the ray's group.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
    return !filterLayers || LayerAccepted(proxy, layerMask);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Bullet drops candidates beyond m_closestHitFraction, so each hit that arrives is nearer than
    // the one stored, and the last one kept is the nearest.
    best = ToRaw(r, normalInWorldSpace);
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }
};

struct AllCallback : btCollisionWorld::RayResultCallback {
  int layerMask = Physics::kAllLayers;
  std::vector<RawHit> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
    return LayerAccepted(proxy, layerMask);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Hits arrive in the order Bullet walks its trees, not by distance; RaycastAll sorts them
    // afterwards.
    hits.push_back(ToRaw(r, normalInWorldSpace));
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep looking: every hit is wanted
  }
};

// Calls `hear` on each component of `target` that is still alive when its turn comes. The
// components are held as handles, because a handler may destroy or add components of the same
// object; `scratch` is a buffer kept between calls (a nested call appends behind and takes back
// only its own part), so delivering allocates nothing once it has grown.
template <typename Hear>
void DeliverTo(GameObject* target, std::vector<Ref<Component>>& scratch, Hear&& hear) {
  const std::size_t base = scratch.size();
  for (const auto& c : target->components()) scratch.emplace_back(c.get());
  // Walks by index because a nested delivery may grow the buffer and move its storage, which would
  // break an iterator.
  for (std::size_t i = base; i < scratch.size(); ++i) {
    Component* c = scratch[i].Get();
    // A false from `hear` ends the delivery to this object, for instance when the other collider
    // is gone.
    if (c && !c->IsDestroying() && !hear(*c)) break;
  }
  scratch.resize(base);
}

// The objects whose components hear about a collider's contacts: its own and its body's.
struct Listeners {
  // A collider on the body's own object yields one listener, so its components are not told twice;
  // a collider on a child object yields two.
  explicit Listeners(Collider* c) : objects{c->gameObject(), nullptr} {
    if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->gameObject() != c->gameObject())
      objects[1] = rb->gameObject();
  }
  GameObject* const* begin() const { return objects; }
  GameObject* const* end() const { return objects + (objects[1] ? 2 : 1); }
  GameObject* objects[2];
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shapes and poses.

bool Pose::IsFinite() const {
  return math::IsFinite(position) && math::IsFinite(scale) && std::isfinite(rotation.x) &&
         std::isfinite(rotation.y) && std::isfinite(rotation.z) && std::isfinite(rotation.w);
}

// Applies the parents from the nearest outwards: scale, rotate, then offset. A child at x = 1
// under a parent at x = 10 with scale 2 ends at x = 12. Scales are multiplied axis by axis, so the
// shear of a rotated child under an uneven scale is not represented.
Pose WorldPose(const Transform* t) {
  Pose p{t->localPosition, t->localRotation, t->localScale};
  for (const Transform* a = t->parent(); a; a = a->parent()) {
    p.position = a->localRotation * (a->localScale * p.position) + a->localPosition;
    p.rotation = a->localRotation * p.rotation;
    p.scale = a->localScale * p.scale;
  }
  return p;
}

bool ScaleShape(const ColliderShape& spec, const Pose& pose, ScaledShape* out) {
  // Sizes use the absolute scale and the centre uses the signed one, so a mirrored object moves
  // its collider to the other side while the size stays positive.
  const Vec3 s = glm::abs(pose.scale);
  out->kind = spec.kind;
  out->rotation = pose.rotation;
  out->origin = pose.position + pose.rotation * (pose.scale * spec.center);
  switch (spec.kind) {
    case ColliderShape::Kind::Box:
      // The spec holds full edge lengths: size 2 under scale 3 gives a half extent of 3.
      out->halfExtents = glm::max(glm::abs(spec.size * s) * 0.5f, Vec3(kMinExtent));
      return math::IsFinite(out->halfExtents) && math::IsFinite(out->origin);
    case ColliderShape::Kind::Sphere:
      // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale (1, 3,
      // 2) becomes 1.5.
      out->radius = std::max(std::abs(spec.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
      return std::isfinite(out->radius) && math::IsFinite(out->origin);
    case ColliderShape::Kind::Capsule: {
      // An unknown direction falls back to y. The two axes after it, modulo 3, are those across
      // the capsule, and the larger of their scales sets the radius.
      const int axis = spec.direction >= 0 && spec.direction <= 2 ? spec.direction : 1;
      const float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      out->axis = axis;
      out->radius = std::max(std::abs(spec.radius) * radial, kMinExtent);
      // The height includes both caps: height 2 with radius 0.5 leaves a half segment of 0.5. A
      // height below the diameter clamps to 0, which leaves a sphere.
      out->halfSegment = std::max(0.0f, std::abs(spec.height) * s[axis] * 0.5f - out->radius);
      return std::isfinite(out->radius) && std::isfinite(out->halfSegment) && math::IsFinite(out->origin);
    }
    case ColliderShape::Kind::Mesh:
      // A mesh sits at the object's origin and ignores the spec's centre. Its scale is kept above
      // zero because FillHit divides by it.
      out->origin = pose.position;
      out->meshScale = glm::max(s, Vec3(kMinExtent));
      return spec.mesh != nullptr && math::IsFinite(out->meshScale);
    case ColliderShape::Kind::None: break;
  }
  return false;
}

Vec3 ClosestPointOn(const ScaledShape& s, const Vec3& p, const Vec3& aabbMin, const Vec3& aabbMax) {
  // The point is moved into the shape's unrotated frame, where clamping per axis is enough, and
  // the result is rotated back. A point inside a sphere or capsule is returned unchanged.
  const Quat inv = glm::inverse(glm::normalize(s.rotation));
  const Vec3 local = inv * (p - s.origin);
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      return s.origin + s.rotation * glm::clamp(local, -s.halfExtents, s.halfExtents);
    case ColliderShape::Kind::Sphere: {
      const float d = glm::length(local);
      if (d <= s.radius) return p;
      // The distance exceeds the radius here, so it is not zero and the division holds.
      return s.origin + s.rotation * (local * (s.radius / d));
    }
    case ColliderShape::Kind::Capsule: {
      Vec3 axisPoint(0.0f);
      // Finds the nearest point on the capsule's middle segment; from there the case is that of a
      // sphere around that point.
      axisPoint[s.axis] = std::clamp(local[s.axis], -s.halfSegment, s.halfSegment);
      const Vec3 off = local - axisPoint;
      const float d = glm::length(off);
      if (d <= s.radius) return p;
      return s.origin + s.rotation * (axisPoint + off * (s.radius / d));
    }
    case ColliderShape::Kind::Mesh:
    case ColliderShape::Kind::None: break;
  }
  // For a mesh the nearest point of its bounding box stands in for the nearest point of its
  // surface.
  return glm::clamp(p, aabbMin, aabbMax);
}

void FillHit(const ColliderEntry& e, const Ray& ray, float distance, const btVector3& normal, int triangle,
             RaycastHit* hit) {
  hit->collider = e.collider;
  hit->distance = distance;
  hit->point = ray.GetPoint(distance);
  const Vec3 n = ToVec(normal);
  const float len = glm::length(n);
  // A zero-length normal cannot be normalised, so the hit faces back along the ray instead.
  hit->normal = len > 0 ? n / len : -ray.direction;
  // The mesh fields are cleared first, so a hit record that the caller reuses keeps nothing from
  // an earlier mesh.
  hit->triangleIndex = -1;
  hit->barycentricCoordinate = Vec3(0.0f);
  hit->textureCoord = Vec2(0.0f);
  if (e.scaled.kind == ColliderShape::Kind::Mesh && triangle >= 0 && e.spec.mesh) {
    // Back into mesh space, where the triangle's corners are.
    const Vec3 local = glm::inverse(glm::normalize(e.scaled.rotation)) * (hit->point - e.scaled.origin) / e.scaled.meshScale;
    hit->triangleIndex = triangle;
    hit->barycentricCoordinate = e.spec.mesh->Barycentric(triangle, local);
    hit->textureCoord = e.spec.mesh->TextureCoord(triangle, hit->barycentricCoordinate);
  }
}

// ---------------------------------------------------------------------------------------------
// The world.

struct PhysicsWorld::Impl {
  // Declaration order matters: the world is built from the parts above it and is destroyed before
  // them. The records further down are destroyed before the world, which is why ~PhysicsWorld
  // takes them out of Bullet first.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  GroupBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  // Records sit behind unique_ptr so that their addresses survive growth and removal; Bullet's
  // user pointers and the components' entry_ refer to them. Each record's index must equal its
  // position here.
  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  std::unordered_map<const CollisionMesh*, std::unique_ptr<MeshShapeData>> meshes;
  // Pairs touching after the last step, sorted; the `now` lists are the next step's, kept to keep
  // their buffers.
  std::vector<PairKey> triggerPairs, nowTriggers;
  std::vector<PairKey> contactPairs, nowContacts;
  // Lets OnFixedStep see without a search whether any trigger needs the step.
  int triggersInBullet = 0;
  // Set when transforms may have changed since the last sync. The next query then syncs and clears
  // it, and later ones skip the work.
  bool stale = true;
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  // Taken from the engine's config when there is an engine; ApplySettings needs it to turn drag
  // into damping.
  double fixedStep = 1.0 / 50.0;

  Impl() {
    // Static colliders sleep; the world refreshes only what it moved itself.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(ToBt(gravity));
  }

  // --- colliders -----------------------------------------------------------------------------

  MeshShapeData* MeshFor(const std::shared_ptr<const CollisionMesh>& mesh) {
    auto it = meshes.find(mesh.get());
    if (it != meshes.end()) return it->second.get();
    auto data = std::make_unique<MeshShapeData>();
    data->mesh = mesh;
    // A mesh that fails validation is cached as well, with a null shape, so the error is logged
    // once and not for each collider that uses it.
    if (std::string why = mesh->Validate(); !why.empty()) {
      Log::Error("MeshCollider: the mesh cannot be used: " + why);
    } else {
      for (const Vec3& v : mesh->vertices) data->positions.insert(data->positions.end(), {v.x, v.y, v.z});
      for (std::uint32_t i : mesh->indices) data->indices.push_back(static_cast<int>(i));
      // Bullet keeps pointers into the two vectors and copies nothing, so they must not be changed
      // or resized from here on.
      data->array = std::make_unique<btTriangleIndexVertexArray>(
          mesh->triangleCount(), data->indices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(mesh->vertices.size()), data->positions.data(), static_cast<int>(3 * sizeof(btScalar)));
      data->shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
    }
    MeshShapeData* raw = data.get();
    // The map holds the record by unique_ptr, so `raw` stays valid when the map rehashes.
    meshes.emplace(mesh.get(), std::move(data));
    return raw;
  }

  // Works from e.scaled, so ScaleShape must have succeeded. The shape stays null for kind None and
  // for an unusable mesh, and AddToBullet then leaves the collider out.
  void BuildShape(ColliderEntry& e) {
    e.shape.reset();
    switch (e.scaled.kind) {
      case ColliderShape::Kind::Box: {
        auto box = std::make_unique<btBoxShape>(ToBt(e.scaled.halfExtents));
        const float smallest = std::min({e.scaled.halfExtents.x, e.scaled.halfExtents.y, e.scaled.halfExtents.z});
        // A thin box gets a thinner margin: a smallest half extent of 0.02 gets 0.01, while 0.08
        // and above get the full kBoxMargin.
        box->setMargin(std::min(kBoxMargin, btScalar(0.5f * smallest)));
        e.shape = std::move(box);
        break;
      }
      case ColliderShape::Kind::Sphere: e.shape = std::make_unique<btSphereShape>(e.scaled.radius); break;
      case ColliderShape::Kind::Capsule: {
        // Bullet's capsule takes the length between the cap centres and not the full height, hence
        // twice the half segment.
        const btScalar r = e.scaled.radius, h = 2.0f * e.scaled.halfSegment;
        if (e.scaled.axis == 0) e.shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (e.scaled.axis == 2) e.shape = std::make_unique<btCapsuleShapeZ>(r, h);
        else e.shape = std::make_unique<btCapsuleShape>(r, h);
        break;
      }
      case ColliderShape::Kind::Mesh: {
        MeshShapeData* data = MeshFor(e.spec.mesh);
        // The triangle tree is shared between colliders; this wrapper adds only the collider's own
        // scale.
        if (data->shape) e.shape = std::make_unique<btScaledBvhTriangleMeshShape>(data->shape.get(), ToBt(e.scaled.meshScale));
        break;
      }
      case ColliderShape::Kind::None: break;
    }
    if (e.shape) e.shape->setUserPointer(&e);
  }

  void AddToBullet(ColliderEntry& e) {
    // Does nothing for a collider already added or without a shape, so callers need not test
    // either.
    if (e.inBullet || !e.shape) return;
    btCollisionObject& o = *e.object;
    o.setCollisionShape(e.shape.get());
    o.setWorldTransform(Frame(e.scaled.rotation, e.scaled.origin));
    // Even a body's collider is static to Bullet: the sync places it, and the solver has no say.
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    int mask = kStaticMask;
    e.group = kGroupStatic;
    // The trigger flag is tested before the body, so a trigger on a body joins the trigger group
    // and stays out of the compound.
    if (e.trigger) {
      e.group = kGroupTrigger;
      mask = kTriggerMask;
      flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else if (e.body) {
      e.group = kGroupProxy;
      mask = kProxyMask;
      flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    o.setCollisionFlags(flags);
    world.addCollisionObject(&o, e.group, mask);
    // Triggers stay awake so their pairs are checked every step; the rest never wake by themselves
    // and are refreshed by the sync when they move.
    o.forceActivationState(e.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    e.inBullet = true;
    if (e.trigger) ++triggersInBullet;
    // The new shape enters the compound when SyncBody next rebuilds it.
    if (e.body && !e.trigger) e.body->compoundDirty = true;
  }

  void RemoveFromBullet(ColliderEntry& e) {
    // The compound holds a plain pointer to this shape, and callers may free the shape next, so
    // the child goes first.
    if (e.body && e.shape && e.body->compound) {
      e.body->compound->removeChildShape(e.shape.get());
      e.body->compoundDirty = true;
      // Bullet fills the gap with its last child while this erase shifts the rest, so the two
      // orders may differ until the rebuild that compoundDirty asks for.
      std::erase(e.body->children, &e);
    }
    if (!e.inBullet) return;
    world.removeCollisionObject(e.object.get());
    e.inBullet = false;
    if (e.trigger) --triggersInBullet;
  }

  // Copies one collider's transform, shape and trigger flag into Bullet; `force` rebuilds.
  void SyncCollider(ColliderEntry& e, bool force) {
    const Pose pose = WorldPose(e.transform);
    if (!pose.IsFinite()) {
      // Logged once per collider, since each sync would repeat it for as long as the transform
      // stays broken.
      if (!e.warnedPose) {
        Log::Error("Collider on " + e.collider->gameObject()->name + ": the transform is not finite; the collider stays where it was");
        e.warnedPose = true;
      }
      return;
    }
    ColliderShape spec = e.collider->shape();
    const bool trigger = e.collider->isTrigger;
    // A plain move needs only a new transform. A change of shape, scale or trigger flag needs a
    // new Bullet shape or group, so the object leaves the world and enters again.
    const bool rebuild = force || !(spec == e.spec) || pose.scale != e.builtScale || trigger != e.trigger;
    if (rebuild) {
      // Must run before the new values are stored: it lowers the trigger count by the old flag and
      // takes the old shape out of the compound.
      RemoveFromBullet(e);
      e.spec = std::move(spec);
      e.builtScale = pose.scale;
      e.trigger = trigger;
      e.pose = pose;
      e.shape.reset();
      if (ScaleShape(e.spec, pose, &e.scaled)) {
        BuildShape(e);
      } else if (!e.warnedShape && e.spec.kind != ColliderShape::Kind::Mesh && e.spec.kind != ColliderShape::Kind::None) {
        // Meshes are not reported here: MeshFor logs an invalid one, and a collider without a mesh
        // is simply left out.
        Log::Error("Collider on " + e.collider->gameObject()->name + ": its size is not finite; it is left out of the world");
        e.warnedShape = true;
      }
      AddToBullet(e);
      return;
    }
    // An unchanged pose ends here, so a collider at rest makes no Bullet call.
    if (pose == e.pose) return;
    e.pose = pose;
    ScaleShape(e.spec, pose, &e.scaled);
    if (!e.inBullet) return;
    e.object->setWorldTransform(Frame(e.scaled.rotation, e.scaled.origin));
    // With forced updates off, Bullet refreshes the bounds of active objects only, and these
    // mostly sleep; without this call rays would look for the collider at its old place.
    world.updateSingleAabb(e.object.get());
  }

  // Walks upwards from the collider's object, so the nearest body wins. A Rigidbody without an
  // entry is not in the world and is passed over, on which Remove relies to find an outer body.
  BodyEntry* BodyFor(const Collider* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent()) {
      for (const auto& comp : t->gameObject()->components()) {
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->entry_) return rb->entry_;
      }
    }
    return nullptr;
  }

  void Attach(ColliderEntry& e, BodyEntry* body) {
    if (e.body == body) return;
    // Must run while e.body still names the old body, whose compound holds the shape. The object
    // enters Bullet again below because its group and mask are set when it is added.
    RemoveFromBullet(e);
    if (e.body) std::erase(e.body->attached, &e);
    e.body = body;
    if (body) {
      body->attached.push_back(&e);
      body->compoundDirty = true;
    }
    AddToBullet(e);
  }

  // --- bodies --------------------------------------------------------------------------------

  btTransform BodyFrame(const BodyEntry& b, const Pose& pose) const {
    // Bullet places a body by its centre of mass. An unrotated object at x = 5 with its centre of
    // mass at 1 gets a frame at x = 6, and BulletPose takes the 1 off again.
    return Frame(pose.rotation, pose.position + pose.rotation * b.centerOfMass);
  }

  btVector3 Inertia(const BodyEntry& b, float mass) const {
    // An empty compound has no extent to derive an inertia from; a mass of 6 gives (1, 1, 1) here.
    if (b.compound->getNumChildShapes() == 0) return btVector3(mass, mass, mass) / 6.0f;  // a unit cube
    btVector3 inertia(0, 0, 0);
    b.compound->calculateLocalInertia(mass, inertia);
    return inertia;
  }

  float MassOf(const Rigidbody& rb) const {
    // Bullet reads a mass of 0 as immovable, so zero and negative masses are raised to 1e-4; NaN
    // and infinity become 1.
    return std::isfinite(rb.mass) ? std::max(rb.mass, 1e-4f) : 1.0f;
  }

  void RemoveBodyFromBullet(BodyEntry& b) {
    if (!b.inBullet) return;
    world.removeRigidBody(b.body.get());
    b.inBullet = false;
  }

  void AddBodyToBullet(BodyEntry& b) {
    if (b.inBullet) return;
    btRigidBody& body = *b.body;
    // Flags and mass are set before the add, because Bullet reads them there to decide whether the
    // body is one that moves.
    if (b.kinematic) {
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setMassProps(0, btVector3(0, 0, 0));
      body.forceActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(&body, kGroupKinematic, kKinematicMask);
    } else {
      body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      const float mass = MassOf(*b.rigidbody);
      body.setMassProps(mass, Inertia(b, mass));
      body.forceActivationState(ACTIVE_TAG);
      world.addRigidBody(&body, kGroupDynamic, kDynamicMask);
    }
    // Follows the add, in which Bullet may itself give the body the world's gravity; a body with
    // gravity switched off must end up at zero.
    ApplyGravity(b);
    body.updateInertiaTensor();
    b.inBullet = true;
  }

  void ApplyGravity(BodyEntry& b) {
    btRigidBody& body = *b.body;
    if (b.gravity) {
      // The flag outlasts this call: world.setGravity passes a new value on to active bodies that
      // lack it.
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(ToBt(gravity));
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
  }

  // Applies changed component fields (mass, kinematic, gravity, drag, rotation freeze).
  void ApplySettings(BodyEntry& b) {
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    // The kind decides group, mask and mass, so the body leaves the world and enters again.
    // b.kinematic changes in between because AddBodyToBullet reads it.
    if (rb.isKinematic != b.kinematic) {
      RemoveBodyFromBullet(b);
      b.kinematic = rb.isKinematic;
      if (!b.kinematic) {
        // A body that turns dynamic starts from rest and does not carry on with a velocity left
        // over from before.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
      }
      AddBodyToBullet(b);
    }
    if (rb.mass != b.mass) {
      b.mass = rb.mass;
      if (!b.kinematic) {
        const float mass = MassOf(rb);
        body.setMassProps(mass, Inertia(b, mass));
        body.updateInertiaTensor();
      }
    }
    if (rb.useGravity != b.gravity) {
      b.gravity = rb.useGravity;
      ApplyGravity(b);
      // A sleeping body would ignore the change, so it is woken to start falling.
      body.activate(true);
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
      b.drag = rb.drag;
      b.angularDrag = rb.angularDrag;
      // Per-step factor 1 - drag * dt, expressed as Bullet's (1 - damping)^dt.
      auto damping = [this](float d) {
        if (!std::isfinite(d) || d <= 0) return btScalar(0);
        // Drag 2 at a step of 0.02 keeps 0.96 per step; 0.96^50 is about 0.13, so the damping is
        // 0.87, and Bullet's 0.13^0.02 gives the 0.96 back. From drag 50 on nothing is kept, and
        // the floor at 0 stops the factor from turning negative.
        const double keep = std::max(0.0, 1.0 - static_cast<double>(d) * fixedStep);
        return static_cast<btScalar>(1.0 - std::pow(keep, 1.0 / fixedStep));
      };
      body.setDamping(damping(rb.drag), damping(rb.angularDrag));
    }
    if (rb.freezeRotation != b.freezeRotation) {
      b.freezeRotation = rb.freezeRotation;
      body.setAngularFactor(b.freezeRotation ? 0 : 1);
      // The angular factor stops contacts from adding spin, but spin already present would go on,
      // so it is cleared too.
      if (b.freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
    }
  }

  void RebuildCompound(BodyEntry& b) {
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    b.children.clear();
    const Pose pose = WorldPose(b.transform);
    // compoundDirty stays set, so the next sync tries again; until then the compound is empty.
    if (!pose.IsFinite()) return;
    // Centre of mass: the colliders' centres weighted by their volumes.
    const Quat inv = glm::inverse(glm::normalize(pose.rotation));
    Vec3 sum(0.0f);
    float weight = 0;
    for (ColliderEntry* e : b.attached) {
      if (e->trigger || !e->shape) continue;
      const float w = Volume(e->scaled, e->shape.get());
      Vec3 c = e->scaled.origin;
      // A mesh's origin says nothing about where its triangles lie, so the middle of its world box
      // is used.
      if (e->scaled.kind == ColliderShape::Kind::Mesh) {
        btVector3 mn, mx;
        e->shape->getAabb(e->object->getWorldTransform(), mn, mx);
        c = ToVec((mn + mx) * 0.5f);
      }
      // Centres are summed in the object's rotated frame, in world units. Volumes of 8 at x = 0
      // and 24 at x = 4 give 96 / 32, a centre at x = 3.
      sum += w * (inv * (c - pose.position));
      weight += w;
    }
    b.centerOfMass = weight > 0 ? sum / weight : Vec3(0.0f);
    const btTransform frame = BodyFrame(b, pose);
    const btTransform toBody = frame.inverse();
    // A second pass is needed because child transforms are relative to the centre of mass, which
    // is known only after the first.
    for (ColliderEntry* e : b.attached) {
      if (e->trigger || !e->shape) continue;
      compound.addChildShape(toBody * e->object->getWorldTransform(), e->shape.get());
      // Pushed in step with addChildShape, so a child index from Bullet is also an index into this
      // list, as SideCollider and RefreshChildren require.
      b.children.push_back(e);
    }
    btRigidBody& body = *b.body;
    if (!b.kinematic) {
      const float mass = MassOf(*b.rigidbody);
      // The inertia depends on the children, so it is worked out again for the new set.
      body.setMassProps(mass, Inertia(b, mass));
      body.updateInertiaTensor();
    }
    body.setWorldTransform(frame);
    // Bullet stretches a moving body's bounds to its interpolation transform as well; left behind,
    // that would make a box spanning the old place and the new.
    body.setInterpolationWorldTransform(frame);
    // Frame and transform agree now, so SyncBody does not take the pose for a move made by hand.
    b.written = pose;
    if (b.inBullet) world.updateSingleAabb(&body);
    b.compoundDirty = false;
  }

  // Keeps the compound's children where their colliders are relative to the body (children that
  // animate inside a falling mob, for example).
  void RefreshChildren(BodyEntry& b, const btTransform& frame) {
    const btTransform toBody = frame.inverse();
    bool moved = false;
    for (int i = 0; i < static_cast<int>(b.children.size()); ++i) {
      const btTransform local = toBody * b.children[static_cast<std::size_t>(i)]->object->getWorldTransform();
      const btTransform& current = b.compound->getChildTransform(i);
      // Rounding noise below about 1e-5 units is ignored. The dot product is taken absolute
      // because q and -q are the same rotation.
      if ((local.getOrigin() - current.getOrigin()).length2() > 1e-10f ||
          std::abs(local.getRotation().dot(current.getRotation())) < 1.0f - 1e-7f) {
        // The false puts off the compound's bounds, which are recomputed once after the loop and
        // not for each child.
        b.compound->updateChildTransform(i, local, false);
        moved = true;
      }
    }
    if (moved) b.compound->recalculateLocalAabb();
  }

  // Copies a body's transform into Bullet: kinematic bodies follow it; a dynamic body whose
  // transform was moved by hand since the last step is teleported there.
  void SyncBody(BodyEntry& b) {
    // Settings come first, since a change of kind decides which branch below applies; the rebuild
    // follows because BodyFrame needs the current centre of mass.
    ApplySettings(b);
    if (b.compoundDirty) RebuildCompound(b);
    const Pose pose = WorldPose(b.transform);
    if (!pose.IsFinite()) return;
    btRigidBody& body = *b.body;
    const btTransform frame = BodyFrame(b, pose);
    RefreshChildren(b, frame);
    if (b.kinematic) {
      body.setWorldTransform(frame);
      b.written = pose;
      world.updateSingleAabb(&body);
    } else if (!(pose == b.written)) {
      // The transform differs from what was last written, so something other than physics moved
      // it. The velocities are kept, and a sleeping body is woken so that it can fall from its new
      // place.
      body.setWorldTransform(frame);
      body.setInterpolationWorldTransform(frame);
      body.activate(true);
      b.written = pose;
      b.hasStepPair = false;  // a teleport is not blended over
      world.updateSingleAabb(&body);
    }
  }

  // The object's pose that Bullet holds for a body.
  bool BulletPose(const BodyEntry& b, Vec3* pos, Quat* rot) const {
    // Reverses BodyFrame. The result is false when the simulation holds non-finite numbers, and
    // callers then leave the transform alone.
    const btTransform& frame = b.body->getWorldTransform();
    *rot = glm::normalize(ToQuat(frame.getRotation()));
    *pos = ToVec(frame.getOrigin()) - *rot * b.centerOfMass;
    return math::IsFinite(*pos) && std::isfinite(rot->w);
  }

  static bool Interpolates(const BodyEntry& b) {
    return !b.kinematic && b.inBullet && b.rigidbody && b.rigidbody->interpolate;
  }

  void WriteBack(BodyEntry& b) {
    // A kinematic body follows its transform and a sleeping one has not moved, so neither has a
    // new pose to write.
    if (b.kinematic || !b.inBullet || !b.body->isActive()) {
      // A body that fell asleep between interpolated frames settles where physics left it.
      if (b.hasStepPair && WorldPose(b.transform) == b.written) {
        b.transform->SetPositionAndRotation(b.stepToPosition, b.stepToRotation);
        b.written = WorldPose(b.transform);
      }
      b.hasStepPair = false;
      return;
    }
    Vec3 pos;
    Quat rot;
    if (!BulletPose(b, &pos, &rot)) return;
    b.transform->SetPositionAndRotation(pos, rot);
    // Read back and not copied from pos and rot, because the trip through parent transforms
    // rounds. Comparisons with b.written are exact, and a tiny difference would look like a
    // teleport.
    b.written = WorldPose(b.transform);
    if (Interpolates(b)) {
      b.stepToPosition = pos;
      b.stepToRotation = rot;
    }
  }

  // Before a step: the pose the step starts from.
  void MarkStepStart(BodyEntry& b) {
    Vec3 pos;
    Quat rot;
    // The start comes from Bullet and not from the transform, which may be showing a blended pose.
    // The outputs are filled only when the first two tests pass.
    b.hasStepPair = Interpolates(b) && b.body->isActive() && BulletPose(b, &pos, &rot);
    if (!b.hasStepPair) return;
    b.stepFromPosition = pos;
    b.stepFromRotation = rot;
  }

  void ShowBetweenSteps(BodyEntry& b, float fraction) {
    if (!b.hasStepPair || !Interpolates(b)) return;
    // Moved by hand since physics last wrote it: the move wins.
    if (!(WorldPose(b.transform) == b.written)) return;
    // With the step going from x = 2 to x = 6, a fraction of 0.25 shows x = 3. Bullet keeps the
    // true pose throughout.
    const Vec3 pos = b.stepFromPosition + (b.stepToPosition - b.stepFromPosition) * fraction;
    const Quat rot = glm::normalize(glm::slerp(b.stepFromRotation, b.stepToRotation, fraction));
    b.transform->SetPositionAndRotation(pos, rot);
    // Recording the blended pose keeps SyncBody from taking it for a hand-made move.
    b.written = WorldPose(b.transform);
    // Colliders below the object moved with it, so the next query has to sync them.
    stale = true;
  }

  void SyncAll() {
    if (Physics::gravity() != gravity) {
      gravity = Physics::gravity();
      world.setGravity(ToBt(gravity));
      // world.setGravity passes over sleeping bodies, so each body is given the new value here as
      // well.
      for (auto& b : bodies) ApplyGravity(*b);
    }
    // Colliders go first, because compounds are built and refreshed from the world transforms of
    // their colliders' objects.
    for (auto& e : colliders) SyncCollider(*e, false);
    for (auto& b : bodies) SyncBody(*b);
    stale = false;
  }

  // --- contacts ------------------------------------------------------------------------------

  struct TriggerEvent {
    // Held as handles, since a handler for an earlier event may destroy either collider.
    Ref<Collider> a, b;
    bool enter;
  };
  struct ContactEvent {
    Ref<Collider> colliderA, colliderB;
    Ref<Rigidbody> bodyA, bodyB;
    // Speeds from before the step, because the solver has already changed them when contacts are
    // collected. They stay zero for a side without a body.
    Vec3 velocityA{0.0f}, velocityB{0.0f};
    std::size_t firstPoint = 0, pointCount = 0;  // in contactPoints: normals from B towards A
  };
  // One step's reports, delivered after the step; buffers kept from step to step.
  std::vector<TriggerEvent> triggerEvents;
  std::vector<ContactEvent> contactEvents;
  std::vector<ContactPoint> contactPoints;
  std::vector<Ref<Component>> deliverScratch;
  // Refilled for each side of each event, so a handler that needs the report later must copy it.
  Collision collision;

  // The list must be sorted. The pair lists stay so because SortUnique runs before the swap and
  // Forget only erases.
  static bool Has(const std::vector<PairKey>& sorted, const PairKey& k) {
    return std::binary_search(sorted.begin(), sorted.end(), k);
  }
  // A pair can own several manifolds, such as one per compound child, so the same key may have
  // been pushed more than once.
  static void SortUnique(std::vector<PairKey>& keys) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  }

  // The collider behind one side of a contact: the collider itself, or the compound child the
  // contact point names.
  static ColliderEntry* SideCollider(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kUserCollider) return static_cast<ColliderEntry*>(o->getUserPointer());
    auto* b = static_cast<BodyEntry*>(o->getUserPointer());
    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size()))
      return b->children[static_cast<std::size_t>(childIndex)];
    // An index outside the list falls back to the first child; a body with no solid collider gives
    // null.
    return b->children.empty() ? nullptr : b->children.front();
  }

  static Handle OwnerHandle(const btCollisionObject* o) {
    if (o->getUserIndex() == kUserCollider) return static_cast<ColliderEntry*>(o->getUserPointer())->collider->GetHandle();
    // Contacts are keyed by body and not by child collider, so a body that rolls from one of its
    // colliders onto another stays in one touch.
    return static_cast<BodyEntry*>(o->getUserPointer())->rigidbody->GetHandle();
  }

  void CollectContacts() {
    std::vector<TriggerEvent>& triggers = triggerEvents;
    std::vector<ContactEvent>& contacts = contactEvents;
    triggers.clear();
    contacts.clear();
    contactPoints.clear();
    nowTriggers.clear();
    nowContacts.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      int touching = -1;
      for (int j = 0; j < m->getNumContacts(); ++j) {
        // Bullet also keeps points that are close but still apart. Distances of 0.01 and -0.002
        // give touching = 1; a manifold with positive distances only is no touch.
        if (m->getContactPoint(j).getDistance() <= 0) {
          touching = j;
          break;
        }
      }
      if (touching < 0) continue;
      const btCollisionObject* oa = m->getBody0();
      const btCollisionObject* ob = m->getBody1();
      const bool triggerPair =
          (oa->getUserIndex() == kUserCollider && static_cast<ColliderEntry*>(oa->getUserPointer())->trigger) ||
          (ob->getUserIndex() == kUserCollider && static_cast<ColliderEntry*>(ob->getUserPointer())->trigger);
      const PairKey key = PairKey::Of(OwnerHandle(oa), OwnerHandle(ob));
      if (triggerPair) {
        // The masks pair no trigger with a compound; the test also guards the casts below.
        if (oa->getUserIndex() != kUserCollider || ob->getUserIndex() != kUserCollider) continue;
        nowTriggers.push_back(key);
        // The pair is recorded on each step that it touches, but an event is made only if the last
        // step lacked it, so a lasting overlap reports one enter.
        if (!Has(triggerPairs, key)) {
          auto* ea = static_cast<ColliderEntry*>(oa->getUserPointer());
          auto* eb = static_cast<ColliderEntry*>(ob->getUserPointer());
          triggers.push_back({ea->collider, eb->collider, true});
        }
        continue;
      }
      // At least one side must be a body; two colliders without one give no collision report.
      if (oa->getUserIndex() != kUserBody && ob->getUserIndex() != kUserBody) continue;
      nowContacts.push_back(key);
      if (Has(contactPairs, key)) continue;
      const btManifoldPoint& first = m->getContactPoint(touching);
      ColliderEntry* ca = SideCollider(oa, first.m_index0);
      ColliderEntry* cb = SideCollider(ob, first.m_index1);
      if (!ca || !cb) continue;
      ContactEvent ev;
      ev.colliderA = ca->collider;
      ev.colliderB = cb->collider;
      if (oa->getUserIndex() == kUserBody) {
        const auto* body = static_cast<const BodyEntry*>(oa->getUserPointer());
        ev.bodyA = body->rigidbody;
        ev.velocityA = body->velocityBeforeStep;
      }
      if (ob->getUserIndex() == kUserBody) {
        const auto* body = static_cast<const BodyEntry*>(ob->getUserPointer());
        ev.bodyB = body->rigidbody;
        ev.velocityB = body->velocityBeforeStep;
      }
      // The points of all events share one vector. An event keeps an offset and a count, since a
      // pointer would break when the vector grows.
      ev.firstPoint = contactPoints.size();
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& p = m->getContactPoint(j);
        // Points still apart are left out. At least one remains, because `touching` was found
        // above.
        if (p.getDistance() > 0) continue;
        contactPoints.push_back({ToVec(p.getPositionWorldOnA()), ToVec(p.m_normalWorldOnB), p.getDistance()});
      }
      ev.pointCount = contactPoints.size() - ev.firstPoint;
      contacts.push_back(ev);
    }
    // Must precede the exit search below and the swap, since both lists are searched by binary
    // search.
    SortUnique(nowTriggers);
    SortUnique(nowContacts);
    // Pairs that stopped touching; pairs with a collider that left the world were dropped then.
    for (const PairKey& k : triggerPairs) {
      if (Has(nowTriggers, k)) continue;
      // Key's layout in reverse: the high half is the index, and the narrowing cast leaves the
      // generation.
      Collider* a = static_cast<Collider*>(ObjectRegistry::Resolve({static_cast<std::uint32_t>(k.a >> 32), static_cast<std::uint32_t>(k.a)}));
      Collider* b = static_cast<Collider*>(ObjectRegistry::Resolve({static_cast<std::uint32_t>(k.b >> 32), static_cast<std::uint32_t>(k.b)}));
      // No exit is reported when either collider no longer resolves.
      if (a && b) triggers.push_back({a, b, false});
    }
    // This step's pairs become the reference for the next one, and the old buffers are refilled
    // then.
    triggerPairs.swap(nowTriggers);
    contactPairs.swap(nowContacts);
  }

  // A removed object's pairs vanish without an exit event; if it comes back while touching, that
  // counts as a new enter.
  void Forget(Handle h) {
    const std::uint64_t k = Key(h);
    std::erase_if(triggerPairs, [k](const PairKey& p) { return p.Has(k); });
    std::erase_if(contactPairs, [k](const PairKey& p) { return p.Has(k); });
  }

  // Reports what CollectContacts found. Handlers run here and may add or remove colliders and
  // bodies, which touches the pair lists but not the event lists.
  void Deliver() {
    for (const TriggerEvent& ev : triggerEvents) {
      // Each side hears about the other; a side that a handler removed hears nothing more.
      for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? ev.a.Get() : ev.b.Get();
        const Ref<Collider> other = side == 0 ? ev.b : ev.a;
        // Tested for each side anew, because handlers of the first side may have destroyed either
        // collider.
        if (!self || !other) continue;
        for (GameObject* go : Listeners(self)) {
          DeliverTo(go, deliverScratch, [&](Component& c) {
            // Resolved before each component, as the one before may have destroyed it; false then
            // ends the delivery to this object.
            Collider* o = other.Get();
            if (!o) return false;
            if (ev.enter) c.OnTriggerEnter(*o);
            else c.OnTriggerExit(*o);
            return true;
          });
        }
      }
    }
    for (const ContactEvent& ev : contactEvents) {
      for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? ev.colliderA.Get() : ev.colliderB.Get();
        Collider* other = side == 0 ? ev.colliderB.Get() : ev.colliderA.Get();
        if (!self || !other) continue;
        Collision& c = collision;
        c.collider = other;
        c.thisCollider = self;
        c.rigidbody = side == 0 ? ev.bodyB : ev.bodyA;
        // The other side's velocity as seen from self: falling at y = -5 onto something at rest
        // gives 0 - (-5) = +5.
        c.relativeVelocity = side == 0 ? ev.velocityB - ev.velocityA : ev.velocityA - ev.velocityB;
        c.contacts.clear();
        for (std::size_t i = 0; i < ev.pointCount; ++i) {
          ContactPoint p = contactPoints[ev.firstPoint + i];
          // Stored normals point from B towards A, which is towards self on side 0; the flip gives
          // side 1 a normal towards itself too.
          if (side == 1) p.normal = -p.normal;
          c.contacts.push_back(p);
        }
        for (GameObject* go : Listeners(self)) {
          DeliverTo(go, deliverScratch, [&](Component& comp) {
            comp.OnCollisionEnter(c);
            return true;
          });
        }
      }
    }
  }

  // --- queries -------------------------------------------------------------------------------

  // The part of the ray inside the world's bounds: Bullet casts segments, and a segment much
  // longer than the world costs precision for nothing. False when the ray misses the world.
  bool ClipToWorld(const Ray& ray, float maxDistance, float* length) {
    btVector3 mn, mx;
    broadphase.getBroadphaseAabb(mn, mx);
    // Keeps the overlap of the distance ranges in which the ray is inside the bounds on each axis.
    // From x = -10 along +x with bounds 0 to 4, widened to -1 to 5, the ray enters at 9 and leaves
    // at 15, so the length is 15 even if maxDistance is infinite.
    float tEnter = 0, tExit = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
      // The extra unit keeps a flat world from having no thickness and surfaces on the border
      // inside the segment.
      const float lo = static_cast<float>(mn[axis]) - 1.0f, hi = static_cast<float>(mx[axis]) + 1.0f;
      const float o = ray.origin[axis], d = ray.direction[axis];
      // A ray parallel to this pair of planes would divide by almost zero; it is either between
      // them all along or misses.
      if (std::abs(d) < 1e-12f) {
        if (o < lo || o > hi) return false;
        continue;
      }
      float t0 = (lo - o) / d, t1 = (hi - o) / d;
      if (t0 > t1) std::swap(t0, t1);
      tEnter = std::max(tEnter, t0);
      tExit = std::min(tExit, t1);
      if (tEnter > tExit) return false;
    }
    *length = tExit;
    // Only the far end is clipped; the segment still starts at the origin, so a fraction times the
    // length is the distance. A maxDistance of 0 leaves no segment and counts as a miss.
    return tExit > 0;
  }

  void Fill(const Ray& ray, float length, const RawHit& raw, RaycastHit* hit) const {
    // QueryMask leaves out the compounds, so the user pointer holds a ColliderEntry. A fraction of
    // 0.25 on a length of 40 gives a distance of 10.
    const auto* e = static_cast<const ColliderEntry*>(raw.object->getUserPointer());
    FillHit(*e, ray, static_cast<float>(raw.fraction) * length, raw.normal, raw.triangle, hit);
  }

  // Bodies are met through their proxies; adding the compound groups would offer the same body to
  // a ray twice.
  int QueryMask() const { return kGroupStatic | kGroupProxy | (Physics::queriesHitTriggers() ? kGroupTrigger : 0); }
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  // Must be known before the first body is added, because drag is converted to damping with it.
  if (Engine* e = Engine::TryGet()) impl_->fixedStep = e->config().fixedStep;
  impl_->gravity = Physics::gravity();
  impl_->world.setGravity(ToBt(impl_->gravity));
}

PhysicsWorld::~PhysicsWorld() {
  // Bullet must let go of every object before the objects go.
  for (auto& b : impl_->bodies) {
    impl_->RemoveBodyFromBullet(*b);
    // Leaves no component holding a pointer to a record that is about to be freed.
    b->rigidbody->entry_ = nullptr;
  }
  for (auto& e : impl_->colliders) {
    if (e->inBullet) impl_->world.removeCollisionObject(e->object.get());
    e->collider->entry_ = nullptr;
  }
}

PhysicsWorld* PhysicsWorld::Of() {
  Engine* e = Engine::TryGet();
  // Unlike Get, this does not create the world, so callers must expect null.
  return e ? e->GetSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::Get() { return Engine::Get().GetOrAddSystem<PhysicsWorld>(); }

void PhysicsWorld::OnFrameBegin() { impl_->stale = true; }
void PhysicsWorld::OnAfterUpdate() { impl_->stale = true; }

void PhysicsWorld::OnFixedStep(double dt) {
  Impl& w = *impl_;
  w.SyncAll();
  // The pair lists count too: a trigger switched off by its flag leaves a pair behind, and one
  // more step is needed to report its exit.
  if (w.bodies.empty() && w.triggersInBullet == 0 && w.triggerPairs.empty() && w.contactPairs.empty()) {
    w.stale = true;
    return;  // nothing moves by physics and nothing reports overlaps: skip Bullet's step
  }
  for (auto& b : w.bodies) {
    // Read before the step, since the solver changes the velocity that impact reports need.
    b->velocityBeforeStep = ToVec(b->body->getLinearVelocity());
    w.MarkStepStart(*b);
  }
  // With 0 substeps Bullet advances once by exactly dt and does not divide or interpolate time
  // itself.
  w.world.stepSimulation(static_cast<btScalar>(dt), 0);
  for (auto& b : w.bodies) w.WriteBack(*b);
  // Colliders of bodies follow what the bodies just wrote, for triggers and queries.
  for (auto& b : w.bodies)
    for (ColliderEntry* e : b->attached) w.SyncCollider(*e, false);
  // Runs before any handler can remove an object, because the manifolds point at the collision
  // objects.
  w.CollectContacts();
  // Updates may move things again before the next query.
  w.stale = true;
  // Comes last, since handlers may add or remove records. The stale flag is already set, so a
  // query made inside a handler syncs first.
  w.Deliver();
}

void PhysicsWorld::OnFixedStepsDone(double fraction) {
  for (auto& b : impl_->bodies) impl_->ShowBetweenSteps(*b, static_cast<float>(fraction));
}

void PhysicsWorld::SyncTransforms() { impl_->SyncAll(); }

void PhysicsWorld::Refresh(Rigidbody* rb) {
  // Applies changed fields at once instead of at the next sync; a body outside the world gets them
  // when it is added.
  if (rb->entry_) impl_->ApplySettings(*rb->entry_);
}

void PhysicsWorld::EnsureSynced() {
  if (impl_->stale || Physics::autoSyncTransforms()) impl_->SyncAll();
}

bool PhysicsWorld::Raycast(const Ray& given, RaycastHit* hit, float maxDistance, int layerMask) {
  // Written as a negated >= so that NaN is refused too; a test for < 0 would let it pass.
  if (!given.IsUsable() || !(maxDistance >= 0) || impl_->colliders.empty()) return false;
  // A unit direction makes distances along the ray world units, on which the clipping and the hit
  // distance rely.
  const Ray ray = given.Normalized();
  // Comes before the clipping, since the world's bounds must already cover colliders that have
  // moved.
  EnsureSynced();
  float length = 0;
  if (!impl_->ClipToWorld(ray, maxDistance, &length)) return false;
  const btVector3 from = ToBt(ray.origin), to = ToBt(ray.GetPoint(length));
  ClosestCallback cb;
  cb.m_closestHitFraction = 1;
  cb.m_collisionObject = nullptr;
  cb.m_collisionFilterGroup = kGroupQuery;
  cb.m_collisionFilterMask = impl_->QueryMask();
  // Picks Bullet's GJK cast over its subsimplex cast for convex shapes; both queries set it so
  // that they measure hits alike.
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  cb.layerMask = layerMask;
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  if (hit) impl_->Fill(ray, length, cb.best, hit);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& given, float maxDistance, int layerMask) {
  std::vector<RaycastHit> out;
  if (!given.IsUsable() || !(maxDistance >= 0) || impl_->colliders.empty()) return out;
  const Ray ray = given.Normalized();
  EnsureSynced();
  float length = 0;
  if (!impl_->ClipToWorld(ray, maxDistance, &length)) return out;
  AllCallback cb;
  cb.m_closestHitFraction = 1;
  cb.m_collisionObject = nullptr;
  cb.m_collisionFilterGroup = kGroupQuery;
  cb.m_collisionFilterMask = impl_->QueryMask();
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  cb.layerMask = layerMask;
  impl_->world.rayTest(ToBt(ray.origin), ToBt(ray.GetPoint(length)), cb);
  // A mesh reports every triangle it crosses: keep each collider's nearest.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const RawHit& a, const RawHit& b) { return a.fraction < b.fraction; });
  std::vector<const btCollisionObject*> seen;
  for (const RawHit& raw : cb.hits) {
    // The list runs nearest first, so an object's first hit is its nearest. Fractions of 0.2 and
    // 0.6 on one mesh and 0.4 on another give two results, at 0.2 and 0.4.
    if (std::find(seen.begin(), seen.end(), raw.object) != seen.end()) continue;
    seen.push_back(raw.object);
    RaycastHit h;
    impl_->Fill(ray, length, raw, &h);
    out.push_back(h);
  }
  return out;
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
btCollisionWorld* PhysicsWorld::bulletWorld() { return &impl_->world; }

// ---------------------------------------------------------------------------------------------
// Membership.

void PhysicsWorld::Add(Collider* c) {
  if (c->entry_) return;
  Impl& w = *impl_;
  auto entry = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *entry;
  e.collider = c;
  e.transform = c->transform();
  e.object = std::make_unique<btCollisionObject>();
  e.object->setUserPointer(&e);
  e.object->setUserIndex(kUserCollider);
  e.index = w.colliders.size();
  e.body = w.BodyFor(c);
  c->entry_ = &e;
  w.colliders.push_back(std::move(entry));
  if (e.body) {
    e.body->attached.push_back(&e);
    e.body->compoundDirty = true;
  }
  // The force flag builds the shape whatever the fresh record holds. e.body is set by now, because
  // AddToBullet picks the group from it.
  w.SyncCollider(e, true);
}

void PhysicsWorld::Remove(Collider* c) {
  ColliderEntry* e = c->entry_;
  if (!e) return;
  Impl& w = *impl_;
  // Bullet and the compound hold plain pointers to the record's object and shape, so they must let
  // go before it is freed.
  w.RemoveFromBullet(*e);
  if (e->body) std::erase(e->body->attached, e);
  w.Forget(c->GetHandle());
  c->entry_ = nullptr;
  const std::size_t i = e->index;
  // The last record fills the gap and takes over its index: with five colliders, removing index 1
  // moves the one at 4 to 1. The test avoids moving a pointer onto itself.
  if (i + 1 != w.colliders.size()) {
    w.colliders[i] = std::move(w.colliders.back());
    w.colliders[i]->index = i;
  }
  w.colliders.pop_back();
}

void PhysicsWorld::Add(Rigidbody* rb) {
  if (rb->entry_) return;
  Impl& w = *impl_;
  auto entry = std::make_unique<BodyEntry>();
  BodyEntry& b = *entry;
  b.rigidbody = rb;
  b.transform = rb->transform();
  b.index = w.bodies.size();
  b.compound = std::make_unique<btCompoundShape>();
  const float mass = w.MassOf(*rb);
  // No motion state is given, because SyncBody and WriteBack exchange poses by hand. The inertia
  // is provisional until the compound has children.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), btVector3(mass, mass, mass) / 6.0f);
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(kUserBody);
  b.kinematic = rb->isKinematic;
  b.gravity = rb->useGravity;
  // Set before the loop below, since BodyFor recognises a body by its entry.
  rb->entry_ = &b;
  w.bodies.push_back(std::move(entry));
  // Colliders already in the world below this object now move with it (unless a nearer body
  // holds them).
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>()) {
    if (c->entry_ && w.BodyFor(c) == &b) w.Attach(*c->entry_, &b);
  }
  // The compound is built first, because the body enters the world with a mass and inertia derived
  // from it.
  w.RebuildCompound(b);
  w.AddBodyToBullet(b);
  w.ApplySettings(b);
  // Hands over the velocities held on the component, such as those Remove saved.
  b.body->setLinearVelocity(ToBt(rb->velocity_));
  b.body->setAngularVelocity(ToBt(rb->angularVelocity_));
}

void PhysicsWorld::Remove(Rigidbody* rb) {
  BodyEntry* b = rb->entry_;
  if (!b) return;
  Impl& w = *impl_;
  // Saved on the component, so a body that is added again goes on with the same motion.
  rb->velocity_ = ToVec(b->body->getLinearVelocity());
  rb->angularVelocity_ = ToVec(b->body->getAngularVelocity());
  w.RemoveBodyFromBullet(*b);
  w.Forget(rb->GetHandle());
  // Cleared before the colliders are attached again, so BodyFor passes this body over and finds an
  // outer one or none.
  rb->entry_ = nullptr;
  // Its colliders stay in the world: static again, or part of an outer body.
  std::vector<ColliderEntry*> attached = b->attached;
  for (ColliderEntry* e : attached) w.Attach(*e, w.BodyFor(e->collider));
  // Fills the gap as for colliders. The move or the pop frees the record, so b must not be used
  // after this.
  const std::size_t i = b->index;
  if (i + 1 != w.bodies.size()) {
    w.bodies[i] = std::move(w.bodies.back());
    w.bodies[i]->index = i;
  }
  w.bodies.pop_back();
}

}  // namespace fw
