// The engine's left-handed, Y-up, +Z-forward convention as the camera matrices implement it.
#include <gtest/gtest.h>

#include "engine/render/RenderFrame.h"

namespace fw::render {
namespace {

glm::vec3 Ndc(const Camera& cam, float aspect, glm::vec3 world) {
  const glm::vec4 clip = cam.ProjectionMatrix(aspect) * cam.ViewMatrix() * glm::vec4(world, 1.0f);
  return glm::vec3(clip) / clip.w;
}

void ExpectNear(glm::vec3 a, glm::vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(Camera, IdentityCameraLooksAlongPlusZWithXRightAndYUp) {
  Camera cam;
  cam.position = glm::vec3(0.0f);
  ExpectNear(cam.Forward(), {0, 0, 1}, "forward");
  const glm::vec3 ahead = Ndc(cam, 1.0f, {0, 0, 5});
  EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
  EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
  EXPECT_GT(ahead.z, -1.0f);
  EXPECT_LT(ahead.z, 1.0f);
  EXPECT_GT(Ndc(cam, 1.0f, {1, 0, 5}).x, 0.0f) << "+X is to the right";
  EXPECT_GT(Ndc(cam, 1.0f, {0, 1, 5}).y, 0.0f) << "+Y is up";
  EXPECT_LT(Ndc(cam, 1.0f, {0, 0, 5}).z, Ndc(cam, 1.0f, {0, 0, 50}).z) << "depth grows away";
  const glm::vec4 behind = cam.ProjectionMatrix(1.0f) * cam.ViewMatrix() * glm::vec4(0, 0, -5, 1);
  EXPECT_LT(behind.w, 0.0f);
}

TEST(Camera, PerspectiveEdgesMatchTheVerticalFieldOfView) {
  Camera cam;
  cam.position = glm::vec3(0.0f);
  cam.fovY = 90.0f;
  // At distance d a 90 degree view spans y in [-d, d]; x is wider by the aspect.
  EXPECT_NEAR(Ndc(cam, 2.0f, {0, 4, 4}).y, 1.0f, 1e-4f);
  EXPECT_NEAR(Ndc(cam, 2.0f, {8, 0, 4}).x, 1.0f, 1e-4f);
  EXPECT_NEAR(Ndc(cam, 2.0f, {0, 0, cam.nearPlane}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(Ndc(cam, 2.0f, {0, 0, cam.farPlane}).z, 1.0f, 1e-3f);
}

TEST(Camera, OrthographicSizeIsHalfTheVisibleHeight) {
  Camera cam;
  cam.position = {1.0f, 2.0f, -10.0f};
  cam.projection = Projection::Orthographic;
  cam.orthoSize = 3.0f;
  ExpectNear(Ndc(cam, 0.5f, {1.0f + 1.5f, 2.0f + 3.0f, 0.0f}) * glm::vec3(1, 1, 0), {1, 1, 0}, "corner");
  ExpectNear(Ndc(cam, 0.5f, {1.0f, 2.0f, 40.0f}) * glm::vec3(1, 1, 0), {0, 0, 0}, "no perspective");
}

// Euler angles apply around Z, then X, then Y: pitching first and then turning must differ from
// turning first, or level designs would come out rotated.
TEST(Camera, EulerDegreesTurnAndPitchInTheEngineOrder) {
  struct Case {
    glm::vec3 euler;
    glm::vec3 forward;
    glm::vec3 right;
  } cases[] = {
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}},    // positive pitch looks down
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}},     // roll
      {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}},  // pitch first, then turn
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},    // roll first, then turn
  };
  for (const Case& c : cases) {
    const glm::quat q = EulerDegrees(c.euler);
    ExpectNear(q * glm::vec3(0, 0, 1), c.forward, "forward");
    ExpectNear(q * glm::vec3(1, 0, 0), c.right, "right");
  }
}

TEST(Camera, LookAtCentresTheTargetAndKeepsTheHorizonLevel) {
  Camera cam;
  cam.position = {3.0f, 8.0f, -12.0f};
  cam.LookAt({-1.0f, 0.5f, 2.0f});
  const glm::vec3 target = Ndc(cam, 0.5625f, {-1.0f, 0.5f, 2.0f});
  EXPECT_NEAR(target.x, 0.0f, 1e-4f);
  EXPECT_NEAR(target.y, 0.0f, 1e-4f);
  EXPECT_NEAR(cam.Right().y, 0.0f, 1e-5f) << "no roll";
  EXPECT_GT(cam.Up().y, 0.0f);

  // Straight down is degenerate for a Y up vector; the camera must still get a valid basis.
  cam.position = {0.0f, 10.0f, 0.0f};
  cam.LookAt({0.0f, 0.0f, 0.0f});
  ExpectNear(cam.Forward(), {0, -1, 0}, "straight down");
  EXPECT_NEAR(glm::length(cam.Right()), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace fw::render
