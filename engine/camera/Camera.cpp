/*
 * Keeps the list of enabled cameras and does the view mathematics for one camera. Points go from
 * world through camera space to viewport and then to screen pixels, or back along the same steps,
 * and rays are built from those conversions. All of it rests on pixelRect, which gives the aspect
 * ratio, and on the transform. Matrices are computed anew on each call, so changed fields take
 * effect at once.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace fw {
namespace {

// Plain pointers without ownership: OnEnable adds a camera and OnDisable has to take it out before
// the object goes away.
std::vector<Camera*> gCameras;
[[maybe_unused]] const bool kReset = (Engine::RegisterStaticReset([] { gCameras.clear(); }), true);

// Half the visible width and height at distance 1 (perspective) or at any distance (orthographic).
Vec2 HalfExtent(const Camera& c) {
  const float aspect = c.aspect();
  if (c.orthographic) return Vec2(c.orthographicSize * aspect, c.orthographicSize);
  // The same clamp as in projectionMatrix; the two must agree, or converted points no longer match
  // the drawn picture. At 60 degrees t is about 0.577.
  const float t = std::tan(glm::radians(std::clamp(c.fieldOfView, 1e-3f, 179.0f)) * 0.5f);
  return Vec2(t * aspect, t);
}

}  // namespace

FW_REGISTER_COMPONENT(Camera)

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("depth", &Camera::depth)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("rect", &Camera::rect)
      .Field("targetTexture", &Camera::targetTexture);
}

void Camera::OnEnable() {
  // The search keeps a camera from being listed twice if it is enabled again.
  if (std::find(gCameras.begin(), gCameras.end(), this) == gCameras.end()) gCameras.push_back(this);
}

void Camera::OnDisable() { std::erase(gCameras, this); }

// Two passes, so a tagged camera wins over an untagged one that was enabled earlier. Returns
// nullptr when neither pass finds one.
Camera* Camera::main() {
  for (Camera* c : gCameras)
    if (!c->targetTexture && c->gameObject()->tag == "MainCamera") return c;
  for (Camera* c : gCameras)
    if (!c->targetTexture) return c;
  return nullptr;
}

// This is the live list: enabling or disabling a camera while iterating over it invalidates the
// iteration.
const std::vector<Camera*>& Camera::allCameras() { return gCameras; }

Vec4 Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (targetTexture) {
    w = static_cast<float>(std::max(targetTexture->width, 1));
    h = static_cast<float>(std::max(targetTexture->height, 1));
  }
  const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  // The edges are clamped, not the width: x = -0.5 with width 1 leaves 0 to 0.5 of the screen.
  const float x1 = std::clamp(rect.x + rect.z, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.w, 0.0f, 1.0f);
  // A rect squeezed to nothing keeps one pixel, so conversions stay finite.
  return Vec4(x0 * w, y0 * h, std::max((x1 - x0) * w, 1.0f), std::max((y1 - y0) * h, 1.0f));
}

float Camera::aspect() const {
  const Vec4 r = pixelRect();
  return r.z / r.w;
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // The conjugate is the inverse rotation only for a unit quaternion, hence the normalize. The
  // translation is applied first.
  return glm::mat4_cast(glm::conjugate(glm::normalize(t->rotation()))) * glm::translate(Mat4(1.0f), -t->position());
}

Mat4 Camera::cameraToWorldMatrix() const {
  const Transform* t = transform();
  return glm::translate(Mat4(1.0f), t->position()) * glm::mat4_cast(glm::normalize(t->rotation()));
}

Mat4 Camera::projectionMatrix() const {
  const float a = aspect();
  // Keeps the far plane beyond the near one, as equal planes would divide by zero.
  const float n = nearClipPlane, f = std::max(farClipPlane, nearClipPlane + 1e-3f);
  if (orthographic) return glm::orthoLH_NO(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, n, f);
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)), a, n, f);
}

// Keeps the view depth as z so that ViewportToWorldPoint can undo the conversion. With a 90 degree
// view and aspect 1, camera-space (1, 0, 2) gives (0.75, 0.5, 2). In perspective, a point behind
// the camera comes out mirrored with a negative z.
Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Vec3 v = Vec3(worldToCameraMatrix() * Vec4(world, 1.0f));
  const Vec2 half = HalfExtent(*this);
  // Perspective divides by the depth; a point in the eye's own plane maps far off to the side.
  const float scale = orthographic ? 1.0f : (std::abs(v.z) > 1e-12f ? v.z : 1e-12f);
  return Vec3(v.x / (half.x * scale) * 0.5f + 0.5f, v.y / (half.y * scale) * 0.5f + 0.5f, v.z);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  const Vec2 half = HalfExtent(*this);
  // In perspective a z of 0 puts every viewport point at the eye itself.
  const float scale = orthographic ? 1.0f : viewport.z;
  const Vec3 v((viewport.x * 2.0f - 1.0f) * half.x * scale, (viewport.y * 2.0f - 1.0f) * half.y * scale, viewport.z);
  return Vec3(cameraToWorldMatrix() * Vec4(v, 1.0f));
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
  const Vec4 r = pixelRect();
  return Vec3((screen.x - r.x) / r.z, (screen.y - r.y) / r.w, screen.z);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewport) const {
  const Vec4 r = pixelRect();
  return Vec3(r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vec3& viewport) const {
  const Vec3 origin = ViewportToWorldPoint(Vec3(viewport.x, viewport.y, nearClipPlane));
  // Orthographic rays differ in origin and share one direction.
  if (orthographic) return Ray(origin, transform()->forward());
  // Through the same point one unit out, so a near plane at 0 still gives a direction.
  return Ray(origin, ViewportToWorldPoint(Vec3(viewport.x, viewport.y, 1.0f)) - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace fw
