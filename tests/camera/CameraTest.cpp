// Cameras: world/viewport/screen conversions and their round trips, picking rays that meet the
// physics world where the point was drawn, the renderer's matrices agreeing with the conversions,
// the choice of the main camera, and the Screen service.
#include <cmath>
#include <memory>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public test::EngineTest {
 protected:
  Camera* MakeCamera(const Vec3& position, const Vec3& euler, const std::string& tag = "") {
    GameObject* go = CreateGameObject("camera");
    go->tag = tag;
    go->transform()->localPosition = position;
    go->transform()->SetEulerAngles(euler);
    return go->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, KnownPointsLandOnKnownPixels) {
  Screen::SetResolution(1000, 1000);
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->fieldOfView = 90;
  // With a 90 degree view the edges of the picture are at 45 degrees: x = z.
  ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {500, 500, 5}, 1e-3f);
  ExpectNear(cam->WorldToScreenPoint({1, 1, 1}), {1000, 1000, 1}, 1e-3f);
  ExpectNear(cam->WorldToScreenPoint({-2, -2, 2}), {0, 0, 2}, 1e-3f);
  ExpectNear(cam->WorldToViewportPoint({1, 0, 2}), {0.75f, 0.5f, 2}, 1e-5f);

  // Orthographic: half height 5, and the portrait aspect gives half width 5 * 9 / 16.
  Screen::SetResolution(1080, 1920);
  cam->orthographic = true;
  ExpectNear(cam->WorldToViewportPoint({5 * 9.0f / 16.0f, 5, 10}), {1, 1, 10}, 1e-5f);
  ExpectNear(cam->WorldToScreenPoint({0, -5, 3}), {540, 0, 3}, 1e-3f);
}

TEST_F(CameraTest, ConversionsRoundTripForManyCamerasAndPoints) {
  struct Setup {
    const char* name;
    Vec3 position, euler;
    bool ortho;
    float fov;
    Vec4 rect;
    int width, height;
  } setups[] = {
      {"battle", {0, 9, -14}, {28, 0, 0}, false, 60, {0, 0, 1, 1}, 1080, 1920},
      {"side 3", {14, 9, 0}, {28, -90, 0}, false, 45, {0, 0, 1, 1}, 1920, 1080},
      {"rolled", {1, 2, 3}, {10, 200, 35}, false, 75, {0, 0, 1, 1}, 540, 960},
      {"ui", {0, 0, -10}, {0, 0, 0}, true, 60, {0, 0, 1, 1}, 1080, 1920},
      {"inset", {0, 5, -5}, {45, 30, 0}, false, 60, {0.5f, 0.25f, 0.5f, 0.5f}, 800, 600},
  };
  const Vec3 viewports[] = {{0.5f, 0.5f, 10}, {0, 0, 1}, {1, 1, 30}, {0.2f, 0.9f, 0.5f}, {1.3f, -0.2f, 7}};
  for (const Setup& s : setups) {
    SCOPED_TRACE(s.name);
    Screen::SetResolution(s.width, s.height);
    Camera* cam = MakeCamera(s.position, s.euler);
    cam->orthographic = s.ortho;
    cam->fieldOfView = s.fov;
    cam->rect = s.rect;
    for (const Vec3& v : viewports) {
      const Vec3 world = cam->ViewportToWorldPoint(v);
      ExpectNear(cam->WorldToViewportPoint(world), v, 1e-3f);
      const Vec3 screen = cam->ViewportToScreenPoint(v);
      ExpectNear(cam->ScreenToWorldPoint(screen), world, 2e-3f * v.z + 1e-3f);
      ExpectNear(cam->WorldToScreenPoint(world), screen, 0.05f);
      // The depth is the distance along the view axis.
      EXPECT_NEAR(glm::dot(world - s.position, cam->transform()->forward()), v.z, 1e-3f);
      // The renderer's matrices put the point at the same place on the picture.
      const Vec4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix() * Vec4(world, 1.0f);
      EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, v.x, 1e-3f);
      EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, v.y, 1e-3f);
    }
    Destroy(cam->gameObject());
    Frames(1);
  }
}

TEST_F(CameraTest, ScreenRaysStartOnTheNearPlaneAndPassThroughWhatWasDrawnThere) {
  Camera* cam = MakeCamera({0, 9, -14}, {28, 0, 0}, "MainCamera");
  // Boxes around the tower; each is picked by a touch where it appears on the screen.
  const Vec3 targets[] = {{0, 1, 0}, {-3, 4, -1}, {2.5f, 0.5f, 1}, {0, 6, 2}};
  for (const Vec3& t : targets) {
    GameObject* go = CreateGameObject("target");
    go->transform()->localPosition = t;
    go->AddComponent<BoxCollider>()->size = Vec3(0.4f);
  }
  for (const Vec3& t : targets) {
    const Vec3 screen = cam->WorldToScreenPoint(t);
    const Ray ray = cam->ScreenPointToRay(Vec2(screen));
    EXPECT_NEAR(glm::dot(ray.origin - cam->transform()->position(), cam->transform()->forward()), cam->nearClipPlane, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, &hit));
    ExpectNear(hit.transform()->position(), t, 1e-4f);
  }
  // The centre of the screen looks straight ahead; the top edge half the field of view up.
  const Ray centre = cam->ScreenPointToRay(Vec2(540, 960));
  ExpectNear(centre.direction, cam->transform()->forward(), 1e-5f);
  const Ray top = cam->ScreenPointToRay(Vec2(540, 1920));
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, cam->transform()->forward()))), 30.0f, 1e-2f);
  // Orthographic rays are parallel to the view axis.
  cam->orthographic = true;
  ExpectNear(cam->ScreenPointToRay(Vec2(0, 0)).direction, cam->transform()->forward(), 1e-6f);
  // A near plane at zero still gives a usable ray.
  cam->orthographic = false;
  cam->nearClipPlane = 0;
  EXPECT_TRUE(cam->ScreenPointToRay(Vec2(540, 960)).IsUsable());
}

TEST_F(CameraTest, MainIsTheTaggedEnabledCameraElseTheFirst) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* ui = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::main(), ui) << "no tagged camera: the first one";
  Camera* battle = MakeCamera({0, 0, 0}, {0, 0, 0}, "MainCamera");
  EXPECT_EQ(Camera::main(), battle);
  battle->SetEnabled(false);
  EXPECT_EQ(Camera::main(), ui);
  battle->SetEnabled(true);
  ui->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::allCameras().size(), 1u);
  Destroy(battle->gameObject());
  Frames(1);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScreenSizeAndSleepTimeoutStartFreshWithEachEngine) {
  EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
  EXPECT_EQ(Screen::height(), Screen::kDefaultHeight);
  EXPECT_EQ(Screen::sleepTimeout(), Screen::kSystemSetting);
  Screen::SetResolution(0, -5);
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  Screen::SetSleepTimeout(Screen::kNeverSleep);
  EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep);
  engine_.reset();
  engine_ = std::make_unique<Engine>(MakeConfig());
  EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
  EXPECT_EQ(Screen::sleepTimeout(), Screen::kSystemSetting);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace fw
