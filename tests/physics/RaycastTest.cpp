// Ray casts: hits and misses on every collider shape, layers, ordering of all hits, texture
// coordinates on mesh colliders, and rays that must hit nothing.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsFixture.h"

namespace fw {
namespace {

using test::ExpectNear;

// Casts rays, mostly along +Z from z = -10, at colliders placed near the origin, and compares the
// hits with distances worked out by hand. Shapes are made through the fixture's builders or the
// one here; where a test changes a transform or a shape afterwards, it syncs before casting so
// that the query sees the change. One test replaces hand-worked numbers with a search over each
// collider's own ray test, which the world query must agree with. The others cover layers,
// distance limits, triggers, texture coordinates, malformed rays and hits that outlive their
// collider.
class RaycastTest : public test::PhysicsTest {
 protected:
  // Builds one shape at the origin, filling its fields while the object is inactive so that it
  // enters the world complete. The direction matters to capsules only: 0, 1 and 2 lay the axis
  // along X, Y and Z. Kind None adds no component and returns null, so callers that use the result
  // must pass a real shape.
  Collider* Make(ColliderShape::Kind kind, int direction = 1) {
    GameObject* go = Spawn("shape", Vec3(0.0f));
    go->SetActive(false);
    Collider* c = nullptr;
    switch (kind) {
      case ColliderShape::Kind::Box: c = go->AddComponent<BoxCollider>(); static_cast<BoxCollider*>(c)->size = Vec3(2.0f); break;
      case ColliderShape::Kind::Sphere: c = go->AddComponent<SphereCollider>(); static_cast<SphereCollider*>(c)->radius = 1; break;
      case ColliderShape::Kind::Capsule: {
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->radius = 0.5f;
        // The height includes the round caps: with radius 0.5 the straight part runs from -1 to 1
        // along the axis and the tips are at 1.5.
        cap->height = 3;
        cap->direction = direction;
        c = cap;
        break;
      }
      case ColliderShape::Kind::Mesh: {
        auto* mc = go->AddComponent<MeshCollider>();
        mc->SetMesh(std::make_shared<CollisionMesh>(CollisionMesh::Quad(Vec2(2.0f))));
        c = mc;
        break;
      }
      case ColliderShape::Kind::None: break;
    }
    go->SetActive(true);
    return c;
  }
};

TEST_F(RaycastTest, EachShapeIsHitWhereItsSurfaceIsAndMissedJustBesideIt) {
  const Vec3 fwd(0, 0, 1);
  struct Case {
    const char* name;
    ColliderShape::Kind kind;
    int direction;
    Vec3 hitOrigin;
    float distance;
    // Chosen to pass close by the surface. The sphere's is inside its bounding box but outside the
    // sphere, as 0.75² + 0.75² = 1.125 is more than 1, so a test of bounds alone would fail here.
    Vec3 missOrigin;
  } cases[] = {
      {"box", ColliderShape::Kind::Box, 1, {0.9f, 0.3f, -10}, 9.0f, {1.05f, 0, -10}},
      {"sphere", ColliderShape::Kind::Sphere, 1, {0, 0, -10}, 9.0f, {0.75f, 0.75f, -10}},
      {"capsule Y, side", ColliderShape::Kind::Capsule, 1, {0, 0.9f, -10}, 9.5f, {0.55f, 0, -10}},
      // Above the straight part the round cap: at height 1.2 the surface is sqrt(0.25 - 0.04) deep.
      {"capsule Y, cap", ColliderShape::Kind::Capsule, 1, {0, 1.2f, -10}, 10.0f - std::sqrt(0.21f), {0, 1.55f, -10}},
      {"capsule X, cap", ColliderShape::Kind::Capsule, 0, {1.4f, 0, -10}, 10.0f - std::sqrt(0.09f), {1.55f, 0, -10}},
      {"capsule Z, tip", ColliderShape::Kind::Capsule, 2, {0, 0, -10}, 8.5f, {0.55f, 0, -10}},
      {"mesh quad", ColliderShape::Kind::Mesh, 1, {0.5f, -0.5f, -10}, 10.0f, {1.05f, 0, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collider* collider = Make(c.kind, c.direction);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(c.hitOrigin, fwd), &hit));
    EXPECT_EQ(hit.collider.Get(), collider);
    EXPECT_EQ(hit.gameObject(), collider->gameObject());
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    ExpectNear(hit.point, c.hitOrigin + fwd * c.distance, 2e-3f);
    // The bound leaves room for slanted surfaces. The steepest is the cap of the X capsule, where
    // the normal's z is -0.3 / 0.5 = -0.6.
    EXPECT_LT(hit.normal.z, -0.5f) << "the normal faces the ray";
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(Ray(c.missOrigin, fwd), &hit));
    // Pointing away from the shape misses too.
    EXPECT_FALSE(Physics::Raycast(Ray(c.hitOrigin, -fwd), &hit));
    // Every case uses the same spot, so the old shape has to be gone before the next is made. The
    // frame carries the destruction out.
    Destroy(collider->gameObject());
    Frames(1);
  }
}

TEST_F(RaycastTest, RotationScaleAndParentsShapeTheCollider) {
  // A 2-unit box turned 30 degrees: the ray meets the near face 1/cos(30) from the centre.
  BoxCollider* turned = Box("turned", {0, 0, 0}, Vec3(2.0f));
  turned->transform()->SetEulerAngles({0, 30, 0});
  // A unit box whose parent stretches it three times along Z, and whose own centre is offset.
  GameObject* stretch = Spawn("stretch", {10, 0, 0});
  // Depth grows to 3, so the half depth is 1.5. With the centre also moved 1.5 towards the ray,
  // the near face is at z = -3 and the distance is 7.
  stretch->transform()->localScale = {1, 1, 3};
  BoxCollider* stretched = Box("stretched", {0, 0, 0}, Vec3(1.0f), stretch);
  stretched->center = {0, 0, -0.5f};  // 1.5 world units towards the ray after scaling
  Physics::SyncTransforms();

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), &hit));
  EXPECT_EQ(hit.collider.Get(), turned);
  // 1 / cos(30°) is about 1.155, so the expected distance is about 8.845.
  EXPECT_NEAR(hit.distance, 10.0f - 1.0f / std::cos(glm::radians(30.0f)), 2e-3f);
  ExpectNear(hit.normal, turned->transform()->rotation() * Vec3(0, 0, -1));

  ASSERT_TRUE(Physics::Raycast(Ray({10, 0, -10}, {0, 0, 1}), &hit));
  EXPECT_EQ(hit.collider.Get(), stretched);
  EXPECT_NEAR(hit.distance, 10.0f - 1.5f - 1.5f, 2e-3f);
}

TEST_F(RaycastTest, IgnoreRaycastLayerIsSkippedByDefaultAndMasksChooseLayers) {
  BoxCollider* near = Box("near", {0, 0, 0});
  BoxCollider* far = Box("far", {0, 0, 5});
  // The boxes line up on the ray, so whichever layer is let through decides which one is reported.
  near->gameObject()->layer = Physics::kIgnoreRaycastLayer;
  far->gameObject()->layer = 8;
  const Ray ray({0, 0, -10}, {0, 0, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, &hit));
  EXPECT_EQ(hit.collider.Get(), far) << "layer 2 is not hit by default";
  // The mask follows the distance in the argument list, so an unlimited distance has to be spelled
  // out to pass one.
  ASSERT_TRUE(Physics::Raycast(ray, &hit, Physics::kInfinity, Physics::kAllLayers));
  EXPECT_EQ(hit.collider.Get(), near);
  EXPECT_FALSE(Physics::Raycast(ray, &hit, Physics::kInfinity, 1 << 0)) << "only layer 0: neither";
  EXPECT_TRUE(Physics::Raycast(ray, &hit, Physics::kInfinity, 1 << 8));
  // A layer change counts at once, without waiting for a sync.
  far->gameObject()->layer = Physics::kIgnoreRaycastLayer;
  EXPECT_FALSE(Physics::Raycast(ray, &hit));
  EXPECT_TRUE(Physics::RaycastAll(ray).empty());
}

TEST_F(RaycastTest, RaycastAllReportsEveryColliderOnceNearestFirst) {
  // Created out of order, and a mesh (which Bullet reports per triangle) in the middle.
  Box("c", {0, 0, 6});
  Box("a", {0, 0, 0});
  auto* mesh = Spawn("b", {0, 0, 3});
  mesh->SetActive(false);
  // The ray enters and leaves this closed mesh, crossing at least two triangles, yet the collider
  // may appear only once in the result.
  mesh->AddComponent<MeshCollider>()->SetMesh(std::make_shared<CollisionMesh>(CollisionMesh::Box(Vec3(1.0f))));
  mesh->SetActive(true);
  Box("behind", {0, 0, -20});
  Box("aside", {3, 0, 3});

  const std::vector<RaycastHit> hits = Physics::RaycastAll(Ray({0, 0, -10}, {0, 0, 1}));
  // An assert, because the loop below indexes two arrays of three entries with the position of
  // each hit.
  ASSERT_EQ(hits.size(), 3u);
  const char* order[] = {"a", "b", "c"};
  // Each near face is half a unit before its centre: 10 + 0 - 0.5, 10 + 3 - 0.5 and 10 + 6 - 0.5.
  // The limit of 13 used further down falls between the second and the third.
  const float distances[] = {9.5f, 12.5f, 15.5f};
  for (std::size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i].gameObject()->name, order[i]);
    EXPECT_NEAR(hits[i].distance, distances[i], 2e-3f);
  }
  // A limit drops the far ones; the first hit agrees with Raycast.
  EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, -10}, {0, 0, 1}), 13.0f).size(), 2u);
  RaycastHit first;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), &first));
  EXPECT_EQ(first.collider, hits[0].collider);
}

TEST_F(RaycastTest, MaxDistanceAndTriggersLimitWhatIsHit) {
  BoxCollider* trigger = Box("trigger", {0, 0, 0});
  trigger->isTrigger = true;
  Box("wall", {0, 0, 5});
  Physics::SyncTransforms();
  const Ray ray({0, 0, -10}, {0, 0, 1});
  RaycastHit hit;
  // The trigger's near face is 9.5 away, so 9.4 stops just short and 9.6 just reaches it. The
  // wall, at 14.5, is beyond both limits.
  EXPECT_FALSE(Physics::Raycast(ray, &hit, 9.4f));
  ASSERT_TRUE(Physics::Raycast(ray, &hit, 9.6f));
  EXPECT_EQ(hit.collider.Get(), trigger) << "queries hit triggers by default";
  Physics::SetQueriesHitTriggers(false);
  // The same ray without a limit now passes through the trigger and goes on to the wall.
  ASSERT_TRUE(Physics::Raycast(ray, &hit));
  EXPECT_EQ(hit.gameObject()->name, "wall");
}

TEST_F(RaycastTest, MeshHitsReportTextureCoordinatesOfTheQuad) {
  // A 2x2 quad facing -Z, then the same quad stretched 4x2 and moved to x = 10.
  auto quad = std::make_shared<CollisionMesh>(CollisionMesh::Quad(Vec2(2.0f)));
  GameObject* plain = Spawn("plain", {0, 0, 0});
  plain->AddComponent<MeshCollider>()->SetMesh(quad);
  GameObject* stretched = Spawn("stretched", {10, 0, 0});
  stretched->transform()->localScale = {4, 2, 1};
  stretched->AddComponent<MeshCollider>()->SetMesh(quad);
  // Both objects were active before their mesh was set, and one was scaled as well, so the world
  // is brought up to date before the first ray.
  Physics::SyncTransforms();

  // The uv is the local position divided by 2 plus 0.5. For the last row, world (6.5, -1.5) is
  // -3.5 / 4 = -0.875 and -1.5 / 2 = -0.75 in local space, giving (0.0625, 0.125).
  struct Case {
    Vec3 origin;
    Vec2 uv;
  } cases[] = {
      {{0, 0, -5}, {0.5f, 0.5f}},       {{0.5f, -0.5f, -5}, {0.75f, 0.25f}},
      {{-0.9f, 0.9f, -5}, {0.05f, 0.95f}}, {{0.99f, -0.99f, -5}, {0.995f, 0.005f}},
      // Stretched: world (1, 0.5) is local (0.25, 0.25).
      {{11, 0.5f, -5}, {0.625f, 0.625f}}, {{6.5f, -1.5f, -5}, {0.0625f, 0.125f}},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(c.origin, {0, 0, 1}), &hit)) << c.origin.x << "," << c.origin.y;
    EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-3f) << c.origin.x << "," << c.origin.y;
    EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-3f) << c.origin.x << "," << c.origin.y;
    // Either index is accepted, since the quad's centre lies on the edge that both triangles
    // share.
    EXPECT_TRUE(hit.triangleIndex == 0 || hit.triangleIndex == 1);
    const Vec3 b = hit.barycentricCoordinate;
    EXPECT_NEAR(b.x + b.y + b.z, 1.0f, 1e-4f);
    // Points on an edge have a weight of zero, which rounding may push slightly below.
    EXPECT_GE(std::min({b.x, b.y, b.z}), -1e-4f) << "the point lies inside its triangle";
  }
  // Shapes other than meshes report no texture coordinates.
  Box("box", {0, 0, -20});
  // The box stands in front of the plain quad on this ray, so it is the nearest hit although the
  // mesh lies further along.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -30}, {0, 0, 1}), &hit));
  EXPECT_EQ(hit.triangleIndex, -1);
}

TEST_F(RaycastTest, RaysThatCannotHitReturnNoHitAndLeaveTheWorldWorking) {
  Box("box", {0, 0, 0});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The box is in the way of a well-formed ray from this spot, so a miss can only come from the
  // bad value in the row.
  struct Bad {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
  } bad[] = {
      {"zero direction", {0, 0, -10}, {0, 0, 0}, inf},   {"NaN direction", {0, 0, -10}, {nan, 0, 1}, inf},
      {"NaN origin", {nan, 0, -10}, {0, 0, 1}, inf},     {"infinite origin", {0, 0, -inf}, {0, 0, 1}, inf},
      {"negative distance", {0, 0, -10}, {0, 0, 1}, -1}, {"NaN distance", {0, 0, -10}, {0, 0, 1}, nan},
      {"infinite direction", {0, 0, -10}, {0, 0, inf}, inf},
  };
  for (const Bad& b : bad) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(b.origin, b.direction, &hit, b.maxDistance)) << b.name;
    EXPECT_TRUE(Physics::RaycastAll(Ray(b.origin, b.direction), b.maxDistance).empty()) << b.name;
  }
  // Casting well-formed rays after the bad ones shows that none of them left the world unable to
  // answer.
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(Vec3(0, 0, -10), Vec3(0, 0, 3), &hit)) << "an unnormalised direction is fine";
  EXPECT_NEAR(hit.distance, 9.5f, 2e-3f);
  Ray stretched({0, 0, -10}, {0, 0, 1});
  stretched.direction = {0, 0, 4};  // set directly, not through the constructor
  ASSERT_TRUE(Physics::Raycast(stretched, &hit));
  // Were the distance counted in multiples of the direction, this would read 9.5 / 4 = 2.375.
  EXPECT_NEAR(hit.distance, 9.5f, 2e-3f) << "distances are world units whatever the direction's length";
  // A ray from far away still hits precisely.
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -5000), Vec3(0, 0, 1), &hit));
  // Floats near 5000 are about 0.0005 apart, so the tolerance is wider than in the tests close to
  // the origin.
  EXPECT_NEAR(hit.distance, 4999.5f, 0.01f);
}

TEST_F(RaycastTest, TheWorldsFirstHitIsTheNearestOfEveryCollidersOwnTest) {
  // A crowd of turned, scaled shapes of every kind on assorted layers, some moved after entering.
  std::mt19937 rng(3);
  // The generator has a fixed seed, so a failing ray number can be looked up again by rerunning
  // the test.
  std::uniform_real_distribution<float> pos(-8, 8), size(0.2f, 2), angle(0, 360);
  std::vector<Collider*> all;
  for (int i = 0; i < 120; ++i) {
    // Relies on the values 1 to 4 being the four real shapes, because None would give null and the
    // next line would dereference it. As 4 and 3 share no factor, capsules get all three axes.
    Collider* c = Make(static_cast<ColliderShape::Kind>(1 + i % 4), i % 3);
    c->transform()->localPosition = {pos(rng), pos(rng), pos(rng)};
    c->transform()->SetEulerAngles({angle(rng), angle(rng), angle(rng)});
    c->transform()->localScale = {size(rng), size(rng), size(rng)};
    // Two routes lead to the ignored layer: every seventh object, and those where i % 5 is 2. The
    // search below checks the layer itself, so it covers both.
    c->gameObject()->layer = i % 7 == 0 ? Physics::kIgnoreRaycastLayer : i % 5;
    all.push_back(c);
  }
  // The shapes entered the world at the origin and were moved, turned and scaled afterwards.
  Physics::SyncTransforms();
  int hits = 0;
  for (int r = 0; r < 200; ++r) {
    // Origins spread over -24 to 24 while the target is a point within the crowd's own -8 to 8, so
    // rays come from inside and outside and mostly aim through it.
    const Vec3 origin(pos(rng) * 3, pos(rng) * 3, pos(rng) * 3);
    const Ray ray(origin, Vec3(pos(rng), pos(rng), pos(rng)) - origin);
    float nearest = Physics::kInfinity;
    Collider* expected = nullptr;
    for (Collider* c : all) {
      RaycastHit h;
      // A collider's own test ignores layers, so the default mask has to be applied by hand here.
      // The limit of 100 must equal the one given to the world query, or the two could disagree on
      // far hits.
      if (c->gameObject()->layer != Physics::kIgnoreRaycastLayer && c->Raycast(ray, &h, 100) && h.distance < nearest) {
        nearest = h.distance;
        expected = c;
      }
    }
    RaycastHit hit;
    const bool any = Physics::Raycast(ray, &hit, 100);
    ASSERT_EQ(any, expected != nullptr) << "ray " << r;
    // Both sides agree on a miss, so there is no hit to compare.
    if (!any) continue;
    ++hits;
    EXPECT_NEAR(hit.distance, nearest, 1e-3f) << "ray " << r;
    EXPECT_EQ(hit.collider.Get(), expected) << "ray " << r;
  }
  // Without this, a world in which both methods miss everything would pass.
  EXPECT_GT(hits, 100) << "the crowd is dense enough to test something";
}

TEST_F(RaycastTest, NoCollidersMeansNoHitAndNoWorld) {
  RaycastHit hit;
  // The query comes before the check for a world, so it would be caught if it created one.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), &hit));
  EXPECT_EQ(PhysicsWorld::Of(), nullptr) << "a query alone creates no physics world";
}

TEST_F(RaycastTest, ColliderRaycastTestsOnlyThatColliderAndAHitForgetsADestroyedOne) {
  BoxCollider* near = Box("near", {0, 0, 0});
  BoxCollider* far = Box("far", {0, 0, 5});
  far->gameObject()->layer = Physics::kIgnoreRaycastLayer;
  RaycastHit hit;
  // The far box's near face is at z = 4.5, hence 14.5 from the origin of the ray; the limit of 14
  // below ends before it.
  ASSERT_TRUE(far->Raycast(Ray({0, 0, -10}, {0, 0, 1}), &hit, 100));
  EXPECT_EQ(hit.collider.Get(), far) << "the near box is not in the way, and layers do not apply";
  EXPECT_NEAR(hit.distance, 14.5f, 2e-3f);
  EXPECT_FALSE(far->Raycast(Ray({0, 0, -10}, {0, 0, 1}), &hit, 14.0f));
  // A hit kept across frames reads empty once its collider is gone.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), &hit));
  // The hit now refers to the near box. Its collider is read through a handle that gives null
  // after the destruction, and the game object is looked up without failing on that null.
  Destroy(near->gameObject());
  Frames(1);
  EXPECT_EQ(hit.collider.Get(), nullptr);
  EXPECT_EQ(hit.gameObject(), nullptr);
}

}  // namespace
}  // namespace fw
