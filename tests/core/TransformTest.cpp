// Hierarchy and rotation conventions: Euler order, look-at, world/local round trips.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/TestSupport.h"

namespace {

using TransformTest = fw::test::EngineTest;

// Compares each component on its own, so the tolerance bounds the error per axis and not the
// distance between the points.
void ExpectNear(const fw::Vec3& a, const fw::Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(TransformTest, EulerAnglesRoundTripInEngineOrder) {
  struct Case {
    fw::Vec3 euler;
  } cases[] = {{{0, 90, 0}}, {{30, 45, 60}}, {{350, 10, 200}}, {{0, 270, 0}}, {{45, 0, 0}}};
  for (const auto& c : cases) {
    fw::Vec3 back = fw::math::ToEuler(fw::math::Euler(c.euler));
    // Compare rotations rather than angles: different triples may name the same rotation.
    EXPECT_LT(fw::math::Angle(fw::math::Euler(back), fw::math::Euler(c.euler)), 0.01f);
  }
  // Yaw of 90 turns forward (+Z) to +X, as the left-handed convention says.
  ExpectNear(fw::math::Euler(0, 90, 0) * fw::math::kForward, {1, 0, 0});
  // Pitch of 90 turns forward to down.
  ExpectNear(fw::math::Euler(90, 0, 0) * fw::math::kForward, {0, -1, 0});
}

TEST_F(TransformTest, ChildFollowsParentAndKeepsWorldWhenReparented) {
  auto* parent = fw::CreateGameObject("p");
  auto* child = fw::CreateGameObject("c", parent);
  parent->transform()->localPosition = {10, 0, 0};
  parent->transform()->SetEulerAngles({0, 90, 0});
  // The parent's yaw of 90 turns the local offset (0, 0, 1) into (1, 0, 0), and adding the
  // parent's (10, 0, 0) gives (11, 0, 0) in the world.
  child->transform()->localPosition = {0, 0, 1};
  ExpectNear(child->transform()->position(), {11, 0, 0});

  // Passing true keeps the world pose, so with no parent the local position becomes (11, 0, 0).
  child->transform()->SetParent(nullptr, true);
  ExpectNear(child->transform()->position(), {11, 0, 0});
  ExpectNear(child->transform()->forward(), {1, 0, 0});

  // Passing false keeps the local numbers instead, so the child moves in the world: (11, 0, 0) is
  // now read in the parent's turned frame.
  child->transform()->SetParent(parent->transform(), false);
  ExpectNear(child->transform()->localPosition, {11, 0, 0});
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
  auto* go = fw::CreateGameObject("cam");
  go->transform()->localPosition = {0, 5, -10};
  go->transform()->LookAt(fw::Vec3{0, 0, 0});
  ExpectNear(go->transform()->forward(), glm::normalize(fw::Vec3{0, -5, 10}));
  // Forward alone would also match a camera rolled upside down, so the up vector is checked too.
  EXPECT_GT(go->transform()->up().y, 0.0f);
}

TEST_F(TransformTest, FindByPathAndCycleRefused) {
  auto* a = fw::CreateGameObject("a");
  auto* b = fw::CreateGameObject("b", a);
  auto* c = fw::CreateGameObject("c", b);
  EXPECT_EQ(a->transform()->Find("b/c"), c->transform());
  EXPECT_EQ(a->transform()->Find("b/x"), nullptr);
  fw::LogCapture cap;
  // c is a grandchild of a, so accepting this would close a loop; the call must leave a at the
  // root and log why.
  a->transform()->SetParent(c->transform());
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_TRUE(cap.Contains("child of itself"));
}

}  // namespace
