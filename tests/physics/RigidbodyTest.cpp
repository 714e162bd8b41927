// Rigid bodies: gravity, the force modes, explosions with their fall-off, kinematic bodies,
// bodies added at run time to objects with colliders, collisions, and bad input.
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsFixture.h"

namespace fw {
namespace {

using test::ExpectNear;

class RigidbodyTest : public test::PhysicsTest {
 protected:
  float dt() { return static_cast<float>(engine().config().fixedStep); }
  // Runs frames for about that long and returns how many physics steps ran (frames run at 60 Hz,
  // physics at 50 Hz).
  int Run(double seconds) {
    const double before = engine().time().fixedTime;
    Seconds(seconds);
    return static_cast<int>(std::lround((engine().time().fixedTime - before) / engine().time().fixedDeltaTime));
  }
};

TEST_F(RigidbodyTest, AnUpwardImpulseRisesAndFallsBackUnderGravity) {
  SphereCollider* ball = Sphere("ball", {0, 0, 0});
  Rigidbody* rb = Body(ball->gameObject());
  rb->AddForce({0, 5, 0}, ForceMode::Impulse);
  float top = 0;
  double topTime = 0;
  for (int i = 0; i < 108; ++i) {  // 1.8 s
    Frames(1);
    const float y = ball->transform()->position().y;
    if (y > top) {
      top = y;
      topTime = engine().time().fixedTime;
    }
  }
  // v = 5 m/s: peak v^2 / 2g = 1.27 m after v / g = 0.51 s; the body then falls past its start.
  EXPECT_NEAR(top, 25.0f / (2 * 9.81f), 0.06f);
  EXPECT_NEAR(topTime, 5.0f / 9.81f, 0.05f);
  EXPECT_LT(ball->transform()->position().y, -2.0f);
  EXPECT_LT(rb->velocity().y, -7.0f);
}

TEST_F(RigidbodyTest, GravityIsAWorldSettingThatABodyMayIgnore) {
  Rigidbody* falling = Body(Sphere("falling", {0, 0, 0})->gameObject());
  Rigidbody* floating = Body(Sphere("floating", {5, 0, 0})->gameObject(), false);
  const float t = static_cast<float>(Run(0.5)) * dt();
  EXPECT_NEAR(falling->velocity().y, -9.81f * t, 1e-3f);
  EXPECT_EQ(floating->velocity().y, 0.0f);
  // Turned upside down for everyone, and one body switched to follow it.
  Physics::SetGravity({0, 9.81f, 0});
  floating->useGravity = true;
  const float t2 = static_cast<float>(Run(0.5)) * dt();
  EXPECT_NEAR(falling->velocity().y, -9.81f * t + 9.81f * t2, 1e-3f);
  EXPECT_NEAR(floating->velocity().y, 9.81f * t2, 1e-3f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step for a push of 10 on a body of mass 2
  } cases[] = {
      {ForceMode::Force, 10.0f * 0.02f / 2.0f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    SphereCollider* ball = Sphere("ball", {0, 0, 0});
    Rigidbody* rb = Body(ball->gameObject(), false);
    rb->mass = 2;  // changed after the body entered the world, as game code does
    rb->AddForce({10, 0, 0}, c.mode);
    Seconds(dt());
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    // A force lasts one step only; the velocity then stays.
    Seconds(dt());
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    Destroy(ball->gameObject());
    Frames(1);
  }
}

TEST_F(RigidbodyTest, AnExplosionThrowsBodiesAwayWithLinearFalloffAndSparesThoseOutside) {
  // Three unit spheres to the right of the blast: surfaces at 1, 3 and 9.5 from it (radius 5).
  Rigidbody* nearBody = Body(Sphere("near", {1.5f, 0, 0})->gameObject(), false);
  Rigidbody* farBody = Body(Sphere("far", {-3.5f, 0, 0})->gameObject(), false);
  Rigidbody* outside = Body(Sphere("outside", {0, 0, 10})->gameObject(), false);
  for (Rigidbody* rb : {nearBody, farBody, outside}) rb->AddExplosionForce(100, {0, 0, 0}, 5, 0, ForceMode::Impulse);
  Seconds(dt());
  // Impulse 100 * (1 - d / 5) on mass 1, along the line from the blast through the closest point.
  ExpectNear(nearBody->velocity(), {100 * (1 - 1.0f / 5), 0, 0}, 0.05f);
  ExpectNear(farBody->velocity(), {-100 * (1 - 3.0f / 5), 0, 0}, 0.05f);
  ExpectNear(outside->velocity(), {0, 0, 0}, 1e-6f);
  EXPECT_GT(nearBody->transform()->position().x, 1.5f);
  EXPECT_LT(farBody->transform()->position().x, -3.5f);
  ExpectNear(outside->transform()->position(), {0, 0, 10}, 1e-6f);
}

TEST_F(RigidbodyTest, AnExplosionOnTheSurfacePushesThroughTheCentreAndUpwardsModifierLifts) {
  // The death push of a mob: an explosion at the touch point on its surface.
  Rigidbody* hit = Body(Box("mob", {0, 0, 0})->gameObject(), false);
  hit->AddExplosionForce(1000, {0, 0, -0.5f}, 1);
  Seconds(dt());
  EXPECT_GT(hit->velocity().z, 5.0f) << "thrown away from the touch";
  EXPECT_NEAR(hit->velocity().x, 0, 1e-3f);
  Rigidbody* lifted = Body(Sphere("lifted", {3, 0, 0})->gameObject(), false);
  lifted->AddExplosionForce(10, {2, 0, 0}, 0, 1.0f, ForceMode::Impulse);
  Seconds(dt());
  EXPECT_GT(lifted->velocity().y, 1.0f) << "a blast centred below the body lifts it";
  EXPECT_GT(lifted->velocity().x, 1.0f);
}

TEST_F(RigidbodyTest, AKinematicBodyIgnoresForcesAndFollowsItsTransform) {
  BoxCollider* box = Box("platform", {0, 0, 0});
  Rigidbody* rb = Body(box->gameObject());
  rb->isKinematic = true;
  rb->AddForce({0, 1000, 0}, ForceMode::Impulse);
  rb->AddExplosionForce(1000, {0, -1, 0}, 5);
  Seconds(0.5);
  ExpectNear(box->transform()->position(), {0, 0, 0}, 1e-6f);
  // Moved by the game, it carries its collider along.
  box->transform()->localPosition = {4, 0, 0};
  Seconds(dt());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({4, 0, -10}, {0, 0, 1}), &hit));
  EXPECT_EQ(hit.rigidbody(), rb);
}

TEST_F(RigidbodyTest, ABodyAddedAtRunTimeGathersChildCollidersAndDrivesTheObject) {
  // A mob: root with a model child that carries two colliders on its own children.
  GameObject* mob = Spawn("mob", {0, 10, 0});
  GameObject* model = Spawn("model", {0, 0, 0}, mob);
  BoxCollider* body = Box("body", {0, 0.5f, 0}, Vec3(1.0f), model);
  SphereCollider* head = Sphere("head", {0, 0, 0});
  head->transform()->SetParent(model->transform(), false);
  head->transform()->localPosition = {0, 1.4f, 0};
  EXPECT_EQ(body->attachedRigidbody(), nullptr);

  Rigidbody* rb = Body(model);
  EXPECT_EQ(body->attachedRigidbody(), rb);
  EXPECT_EQ(head->attachedRigidbody(), rb);
  const float t = static_cast<float>(Run(1.0)) * dt();
  // Free fall: y drops by about g t^2 / 2 (the integrator runs a step ahead).
  const float y = model->transform()->position().y;
  EXPECT_NEAR(y, 10 - 0.5f * 9.81f * t * t, 0.3f);
  // The children went with it and queries find them there, reporting the body.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, y + 1.4f, -10}, {0, 0, 1}), &hit));
  EXPECT_EQ(hit.collider.Get(), head);
  EXPECT_EQ(hit.rigidbody(), rb);
  // Without the body the colliders stay in the world where they are.
  Destroy(rb);
  Frames(1);
  EXPECT_EQ(head->attachedRigidbody(), nullptr);
  const float stopped = model->transform()->position().y;
  Seconds(0.5);
  EXPECT_EQ(model->transform()->position().y, stopped);
  EXPECT_TRUE(Physics::Raycast(Ray({0, stopped + 0.5f, -10}, {0, 0, 1}), &hit));
}

class CollisionProbe : public Component {
 public:
  FW_COMPONENT(CollisionProbe)
  int enters = 0;
  Ref<Collider> other;
  Vec3 relativeVelocity{0.0f};
  void OnCollisionEnter(const Collision& c) override {
    ++enters;
    other = c.collider;
    relativeVelocity = c.relativeVelocity;
  }
};

TEST_F(RigidbodyTest, AFallingBodyLandsOnTheGroundAndBothHearOfItOnce) {
  BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  auto* groundProbe = ground->gameObject()->AddComponent<CollisionProbe>();
  // A body of two parts: it lands on its foot, and the ground is told which part touched it.
  GameObject* walker = Spawn("walker", {0, 3, 0});
  BoxCollider* hat = Box("hat", {0, 1.5f, 0}, Vec3(0.5f), walker);
  SphereCollider* foot = Sphere("foot", {0, 0, 0});
  foot->transform()->SetParent(walker->transform(), false);
  auto* walkerProbe = walker->AddComponent<CollisionProbe>();
  Rigidbody* rb = Body(walker);
  rb->freezeRotation = true;
  Seconds(3.0);
  EXPECT_NEAR(foot->transform()->position().y, 0.5f, 0.05f) << "resting on the ground";
  EXPECT_EQ(walkerProbe->enters, 1);
  EXPECT_EQ(groundProbe->enters, 1);
  EXPECT_EQ(walkerProbe->other.Get(), ground);
  EXPECT_EQ(groundProbe->other.Get(), foot);
  EXPECT_NE(groundProbe->other.Get(), hat);
  EXPECT_GT(walkerProbe->relativeVelocity.y, 5.0f) << "the ground comes up at the falling body";
  EXPECT_LT(groundProbe->relativeVelocity.y, -5.0f);
}

TEST_F(RigidbodyTest, DragSlowsABodyDown) {
  Rigidbody* free = Body(Sphere("free", {0, 0, 0})->gameObject(), false);
  Rigidbody* dragged = Body(Sphere("dragged", {0, 5, 0})->gameObject(), false);
  dragged->drag = 2;
  for (Rigidbody* rb : {free, dragged}) rb->SetVelocity({10, 0, 0});
  const int steps = Run(1.0);
  EXPECT_NEAR(free->velocity().x, 10.0f, 1e-3f);
  // Each step keeps 1 - 2 * 0.02 of the velocity.
  EXPECT_NEAR(dragged->velocity().x, 10.0f * std::pow(0.96f, static_cast<float>(steps)), 1e-3f);
}

TEST_F(RigidbodyTest, NonFiniteForcesAreIgnoredAndLoggedOnce) {
  Rigidbody* rb = Body(Sphere("ball", {0, 0, 0})->gameObject(), false);
  LogCapture cap;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  rb->AddForce({nan, 0, 0});
  rb->AddForce({0, inf, 0}, ForceMode::Impulse);
  rb->AddExplosionForce(nan, {0, 0, 0}, 1);
  rb->AddExplosionForce(10, {0, -1, 0}, inf);
  rb->SetVelocity({0, nan, 0});
  EXPECT_EQ(cap.Count("not finite"), 1);
  rb->AddForce({0, 1, 0}, ForceMode::VelocityChange);
  Seconds(0.2);
  EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-4f);
  EXPECT_TRUE(math::IsFinite(rb->transform()->position()));
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(Ray({0, rb->transform()->position().y, -10}, {0, 0, 1}), &hit));
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsADynamicBodyAndKeepsItsVelocity) {
  Rigidbody* rb = Body(Sphere("ball", {0, 0, 0})->gameObject(), false);
  rb->SetVelocity({1, 0, 0});
  Seconds(0.5);
  rb->transform()->localPosition = {-20, 0, 0};
  const int steps = Run(dt());
  EXPECT_NEAR(rb->transform()->position().x, -20 + static_cast<float>(steps) * dt(), 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

// A thrown body followed at 30 and at 120 frames a second (physics steps at 50 Hz either way).
class InterpolatedBodyTest : public test::PhysicsTest {
 protected:
  struct Run {
    std::vector<Vec3> atTicks;  // every 1/30 s
    int stillFrames = 0;        // frames in which the thrown body did not move
  };
  Run Throw(double fps, bool interpolate) {
    SphereCollider* ball = Sphere("ball", {0, 1, 0});
    Rigidbody* rb = Body(ball->gameObject());
    rb->interpolate = interpolate;
    rb->AddForce({3, 6, 0}, ForceMode::VelocityChange);
    Run run;
    const int perTick = static_cast<int>(std::lround(fps / 30));
    Vec3 last = ball->transform()->position();
    for (int tick = 0; tick < 24; ++tick) {
      for (int i = 0; i < perTick; ++i) {
        engine().Step(1.0 / fps);
        const Vec3 now = ball->transform()->position();
        if (glm::length(now - last) < 1e-6f) ++run.stillFrames;
        last = now;
      }
      run.atTicks.push_back(last);
    }
    return run;
  }
};

TEST_F(InterpolatedBodyTest, MovesEveryFrameAndFollowsTheSamePathAtAnyFrameRate) {
  const Run slow = Throw(30, true);
  const Run fast = Throw(120, true);
  ASSERT_EQ(slow.atTicks.size(), fast.atTicks.size());
  for (std::size_t i = 0; i < slow.atTicks.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectNear(slow.atTicks[i], fast.atTicks[i], 1e-3f);
  }
  // Its first frame may still show the start (one step behind); after that it moves every frame.
  EXPECT_LE(fast.stillFrames, 2);
  EXPECT_GT(Throw(120, false).stillFrames, 40) << "without interpolation the body stands still between steps";
  // One step behind the physics: near where the uninterpolated body was a step earlier.
  EXPECT_GT(slow.atTicks[5].x, 0.4f);
}

TEST_F(InterpolatedBodyTest, AMoveByHandWinsOverTheInterpolation) {
  SphereCollider* ball = Sphere("ball", {0, 1, 0});
  Rigidbody* rb = Body(ball->gameObject());
  rb->interpolate = true;
  rb->AddForce({3, 0, 0}, ForceMode::VelocityChange);
  for (int i = 0; i < 6; ++i) engine().Step(1.0 / 120);
  ball->transform()->SetPosition({10, 5, 0});
  engine().Step(1.0 / 120);  // too short for a physics step
  const Vec3 shown = ball->transform()->position();
  EXPECT_GE(shown.x, 10.0f);
  EXPECT_NEAR(shown.y, 5.0f, 0.05f);
  for (int i = 0; i < 12; ++i) engine().Step(1.0 / 120);
  EXPECT_GT(ball->transform()->position().x, 10.0f) << "it flies on from where it was put";
  EXPECT_LT(ball->transform()->position().x, 11.0f);
}

}  // namespace
}  // namespace fw
