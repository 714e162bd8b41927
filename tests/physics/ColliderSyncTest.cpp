// Colliders follow their objects without the game doing anything: moves, parents, scale, shape
// changes, activation and destruction; and a broken transform does not poison the world.
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsFixture.h"

namespace fw {
namespace {

using test::ExpectNear;

class ColliderSyncTest : public test::PhysicsTest {
 protected:
  // Distance along a ray from (x, y, -10) towards +Z, or -1 for a miss.
  static float Probe(float x, float y = 0) {
    RaycastHit hit;
    return Physics::Raycast(Ray({x, y, -10}, {0, 0, 1}), &hit) ? hit.distance : -1.0f;
  }
};

TEST_F(ColliderSyncTest, CollidersFollowAMovedTurnedAndScaledParent) {
  GameObject* rig = Spawn("rig", {0, 0, 0});
  BoxCollider* box = Box("box", {0, 0, 0}, Vec3(1.0f), rig);
  EXPECT_NEAR(Probe(0), 9.5f, 2e-3f);

  rig->transform()->localPosition = {5, 0, 0};
  Frames(1);
  EXPECT_EQ(Probe(0), -1.0f) << "the box left with its parent";
  EXPECT_NEAR(Probe(5), 9.5f, 2e-3f);

  // The parent turns a quarter around Y with the child one unit in front of it: the child goes
  // to the parent's right.
  box->transform()->localPosition = {0, 0, 1};
  rig->transform()->SetEulerAngles({0, 90, 0});
  rig->transform()->localScale = Vec3(2.0f);
  Frames(1);
  EXPECT_EQ(Probe(5), -1.0f);
  // Centre at x = 5 + 2 = 7, two units wide now.
  EXPECT_NEAR(Probe(7.9f), 9.0f, 2e-3f);
  EXPECT_EQ(Probe(8.1f), -1.0f);
  ExpectNear(box->bounds().center(), {7, 0, 0});
}

TEST_F(ColliderSyncTest, QueriesSeeMovesFromTheStartOfTheirPhaseOrAfterAnExplicitSync) {
  BoxCollider* box = Box("box", {0, 0, 0});
  EXPECT_GT(Probe(0), 0.0f);
  // Moved during a phase in which a query already ran: that phase keeps the old picture...
  box->transform()->localPosition = {5, 0, 0};
  EXPECT_GT(Probe(0), 0.0f);
  // ...until someone asks for a sync, or the next phase begins.
  Physics::SyncTransforms();
  EXPECT_EQ(Probe(0), -1.0f);
  box->transform()->localPosition = {0, 0, 0};
  Frames(1);
  EXPECT_GT(Probe(0), 0.0f);
  Physics::SetAutoSyncTransforms(true);
  box->transform()->localPosition = {5, 0, 0};
  EXPECT_EQ(Probe(0), -1.0f) << "automatic sync before every query";
}

TEST_F(ColliderSyncTest, InactiveDisabledAndDestroyedCollidersLeaveTheWorld) {
  GameObject* parent = Spawn("parent", {0, 0, 0});
  BoxCollider* box = Box("box", {0, 0, 0}, Vec3(1.0f), parent);
  PhysicsWorld* world = PhysicsWorld::Of();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->colliderCount(), 1u);

  parent->SetActive(false);
  EXPECT_FALSE(box->inWorld());
  EXPECT_EQ(Probe(0), -1.0f);
  parent->SetActive(true);
  EXPECT_TRUE(box->inWorld());
  EXPECT_GT(Probe(0), 0.0f);

  box->SetEnabled(false);
  EXPECT_EQ(Probe(0), -1.0f);
  box->SetEnabled(true);
  EXPECT_GT(Probe(0), 0.0f);

  // Moved while switched off: it comes back where its object is now.
  parent->SetActive(false);
  parent->transform()->localPosition = {3, 0, 0};
  parent->SetActive(true);
  EXPECT_NEAR(Probe(3), 9.5f, 2e-3f);

  Destroy(parent);
  Frames(1);
  EXPECT_EQ(world->colliderCount(), 0u);
  EXPECT_EQ(Probe(3), -1.0f);
}

TEST_F(ColliderSyncTest, ShapeFieldsChangedAtRunTimeTakeEffect) {
  BoxCollider* box = Box("box", {0, 0, 0});
  box->size = {4, 1, 1};
  Frames(1);
  EXPECT_NEAR(Probe(1.9f), 9.5f, 2e-3f);
  box->center = {0, 0, -1};
  Frames(1);
  EXPECT_NEAR(Probe(1.9f), 8.5f, 2e-3f);
  // A collider made a trigger is skipped once queries ignore triggers.
  box->isTrigger = true;
  Physics::SetQueriesHitTriggers(false);
  Frames(1);
  EXPECT_EQ(Probe(1.9f), -1.0f);
}

TEST_F(ColliderSyncTest, CollidersLoadedFromASceneAreInTheWorld) {
  Resources::Put<CollisionMesh>("test/meshes/quad2", std::make_shared<CollisionMesh>(CollisionMesh::Quad(Vec2(2.0f))));
  LoadScene(R"({"objects": [
    {"name": "Wall", "position": [0, 0, 0], "scale": [2, 2, 2],
     "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1], "center": [0, 0, 0]}}]},
    {"name": "Ball", "position": [6, 0, 0], "layer": 2,
     "components": [{"type": "SphereCollider", "fields": {"radius": 1}}]},
    {"name": "Canvas", "position": [12, 0, 0],
     "components": [{"type": "MeshCollider", "fields": {"sharedMesh": "test/meshes/quad2"}}]}
  ]})");
  EXPECT_NEAR(Probe(0), 9.0f, 2e-3f);
  EXPECT_EQ(Probe(6), -1.0f) << "layer 2";
  EXPECT_NEAR(Probe(12.5f), 10.0f, 2e-3f);
}

TEST_F(ColliderSyncTest, ANonFiniteTransformIsReportedOnceAndHarmsNoOtherCollider) {
  BoxCollider* broken = Box("broken", {0, 0, 0});
  Box("fine", {5, 0, 0});
  LogCapture cap;
  broken->transform()->localPosition = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
  Frames(3);
  EXPECT_EQ(cap.Count("the transform is not finite"), 1);
  EXPECT_NEAR(Probe(5), 9.5f, 2e-3f);
  EXPECT_NEAR(Probe(0), 9.5f, 2e-3f) << "the broken one stays where it last was";
  broken->transform()->localPosition = {-5, 0, 0};
  Frames(1);
  EXPECT_NEAR(Probe(-5), 9.5f, 2e-3f);
}

}  // namespace
}  // namespace fw
