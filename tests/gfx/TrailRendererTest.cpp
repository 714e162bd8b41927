// Trails: points recorded as the object moves, their lifetime in game time, Clear and emitting.
#include <gtest/gtest.h>

#include "engine/gfx/GfxScene.h"
#include "engine/gfx/TrailRenderer.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

class TrailRendererTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    go_ = CreateGameObject("Cursor");
    trail_ = go_->AddComponent<TrailRenderer>();
    trail_->time = 0.5f;
    trail_->minVertexDistance = 0.1f;
  }
  // One frame with the object at x.
  void StepAt(float x) {
    go_->transform()->SetPosition({x, 0, 0});
    Frames(1);
  }
  GameObject* go_ = nullptr;
  TrailRenderer* trail_ = nullptr;
};

TEST_F(TrailRendererTest, APointIsAddedOnlyAfterMovingTheMinimumDistance) {
  StepAt(0.0f);
  EXPECT_EQ(trail_->positionCount(), 1);
  StepAt(0.05f);  // too close to the last point
  EXPECT_EQ(trail_->positionCount(), 1);
  StepAt(0.1f);
  EXPECT_EQ(trail_->positionCount(), 2);
  StepAt(1.0f);
  EXPECT_EQ(trail_->positionCount(), 3);
  EXPECT_EQ(trail_->GetPosition(0), Vec3(0, 0, 0));
  EXPECT_EQ(trail_->GetPosition(2), Vec3(1, 0, 0));
}

TEST_F(TrailRendererTest, PointsDropOffOnceTheyAreOlderThanTheTrailTime) {
  // Off the 1/60 s frame grid, so no point sits exactly at the edge of its life.
  trail_->time = 0.505f;
  for (int i = 0; i < 10; ++i) StepAt(static_cast<float>(i));  // laid at frames 1..10
  EXPECT_EQ(trail_->positionCount(), 10);
  // Still: no new points. At frame 34 a point is alive when laid after 34 − 30.3 frames.
  Seconds(0.4);
  EXPECT_EQ(trail_->positionCount(), 7);
  // Once the laid points are gone, an emitting trail keeps only its head where the object is.
  Seconds(0.2);
  ASSERT_EQ(trail_->positionCount(), 1);
  EXPECT_EQ(trail_->GetPosition(0), Vec3(9, 0, 0));
  trail_->emitting = false;
  Seconds(0.6);
  EXPECT_EQ(trail_->positionCount(), 0);
}

TEST_F(TrailRendererTest, ClearEmptiesTheTrailAndItRestartsWhereTheObjectIs) {
  for (int i = 0; i < 5; ++i) StepAt(static_cast<float>(i));
  ASSERT_EQ(trail_->positionCount(), 5);
  // A new touch: the cursor jumps, the trail is cleared in the same frame.
  go_->transform()->SetPosition({-20, 0, 0});
  trail_->Clear();
  EXPECT_EQ(trail_->positionCount(), 0);
  Frames(1);
  ASSERT_EQ(trail_->positionCount(), 1);
  EXPECT_EQ(trail_->GetPosition(0), Vec3(-20, 0, 0));  // no streak from the old place
}

TEST_F(TrailRendererTest, NotEmittingAddsNothingAndAutodestructRemovesTheSpentTrail) {
  StepAt(0);
  StepAt(1);
  trail_->emitting = false;
  trail_->autodestruct = true;
  StepAt(2);
  StepAt(3);
  EXPECT_EQ(trail_->positionCount(), 2);
  Ref<GameObject> ref(go_);
  Seconds(0.6);
  EXPECT_FALSE(ref);
}

TEST_F(TrailRendererTest, WidthAndColourRunFromHeadToTailByAge) {
  trail_->startWidth = 1.0f;
  trail_->endWidth = 0.0f;
  trail_->startColor = {1, 1, 1, 1};
  trail_->endColor = {1, 1, 1, 0};
  StepAt(0);
  Seconds(0.25);
  StepAt(1);
  const auto& pts = trail_->points();
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_NEAR(trail_->WidthAt(pts[0]), 0.5f - 1.0f / 120.0f, 0.05f);
  EXPECT_NEAR(trail_->WidthAt(pts[1]), 1.0f, 1e-4f);
  EXPECT_NEAR(trail_->ColorAt(pts[0]).a, 0.5f, 0.05f);

  // The renderer's view: tail to head, plus the head following the object between points.
  go_->transform()->SetPosition({1.05f, 0, 0});
  GfxFrame frame;
  GfxScene::Collect(frame);
  ASSERT_EQ(frame.ribbons.size(), 1u);
  const GfxRibbon& r = frame.ribbons[0];
  ASSERT_EQ(r.pointCount, 3);
  EXPECT_EQ(frame.ribbonPoints[static_cast<std::size_t>(r.firstPoint)].position, Vec3(0, 0, 0));
  EXPECT_EQ(frame.ribbonPoints[static_cast<std::size_t>(r.firstPoint + 2)].position, Vec3(1.05f, 0, 0));
}

// A finger's trail under a camera: the finger draws from x = 0 to x = 1 in front of the camera,
// then the camera turns a quarter round its base with the finger held still. Kept in the parent's
// space, the drawn line turns with the camera (and stays where the finger drew it on screen); kept
// in the world, it stays behind while new points run along the camera's path.
TEST_F(TrailRendererTest, AParentFollowingTrailMovesWithItsParent) {
  struct Case {
    bool followParent;
    Vec3 firstAfterTurn;  // where the first point is seen after the turn
    int pointsAfterTurn;
  };
  const Case cases[] = {{true, Vec3(4, 0, 0), 2}, {false, Vec3(0, 0, 4), 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.followParent ? "follows its parent" : "in the world");
    GameObject* camera = CreateGameObject("Camera");
    TrailRenderer* trail = CreateGameObject("Finger")->AddComponent<TrailRenderer>();
    trail->transform()->SetParent(camera->transform(), false);
    trail->followParent = c.followParent;
    trail->time = 5.0f;
    trail->minVertexDistance = 0.1f;
    for (float x : {0.0f, 1.0f}) {
      trail->transform()->localPosition = {x, 0, 4};
      Frames(1);
    }
    ASSERT_EQ(trail->positionCount(), 2);
    camera->transform()->SetLocalEulerAngles(Vec3(0, 90, 0));
    Frames(1);
    ASSERT_EQ(trail->positionCount(), c.pointsAfterTurn);
    const Vec3 first = trail->GetPosition(0);
    EXPECT_NEAR(first.x, c.firstAfterTurn.x, 1e-4f);
    EXPECT_NEAR(first.z, c.firstAfterTurn.z, 1e-4f);

    // The renderer gets world positions, tail to head; the head is where the finger is now.
    GfxFrame frame;
    GfxScene::Collect(frame);
    const GfxRibbon* ribbon = nullptr;
    for (const GfxRibbon& r : frame.ribbons)
      if (r.trail == trail) ribbon = &r;
    ASSERT_NE(ribbon, nullptr);
    ASSERT_EQ(ribbon->pointCount, c.pointsAfterTurn);
    const auto at = [&](int i) {
      return frame.ribbonPoints[static_cast<std::size_t>(ribbon->firstPoint + i)].position;
    };
    EXPECT_NEAR(glm::distance(at(0), first), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(at(ribbon->pointCount - 1), trail->transform()->position()), 0.0f, 1e-4f);
    Destroy(camera);
    Frames(1);
  }
}

}  // namespace
}  // namespace fw
