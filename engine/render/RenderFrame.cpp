/*
 * Turns camera settings into matrices and keeps a frame's ribbons in one shared point list. LookAt
 * writes the rotation that ViewMatrix later inverts; ProjectionMatrix is left-handed with depth in
 * -1..1. AddRibbon records a start and count into ribbonPoints, and PointsOf turns them back into
 * a span, so a ribbon is only valid with the frame that made it, until Clear.
 */
#include "engine/render/RenderFrame.h"

#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace fw::render {

glm::quat EulerDegrees(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0.0f, 0.0f, 1.0f));
  // Quaternion products apply right to left, so qz acts first and qy last.
  return qy * qx * qz;
}

void Camera::LookAt(const glm::vec3& target, const glm::vec3& up) {
  const glm::vec3 dir = target - position;
  // A target at the camera's own position gives no direction; the old rotation stays.
  if (glm::dot(dir, dir) < 1e-12f) return;
  glm::vec3 forward = glm::normalize(dir);
  // Looking straight along `up` leaves the roll undefined; pick another up so the basis exists.
  glm::vec3 u = up;
  if (std::abs(glm::dot(forward, glm::normalize(u))) > 0.9999f) u = glm::vec3(0.0f, 0.0f, 1.0f);
  rotation = glm::quatLookAtLH(forward, u);
}

glm::mat4 Camera::ViewMatrix() const {
  // The inverse of the camera's placement: move by -position first, then undo the rotation.
  return glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(glm::mat4(1.0f), -position);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  // Written as a negation so a NaN aspect also becomes 1.
  if (!(aspect > 0.0f)) aspect = 1.0f;
  if (projection == Projection::Orthographic) {
    const float h = orthoSize;
    const float w = orthoSize * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, nearPlane, farPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fovY), aspect, nearPlane, farPlane);
}

void RenderFrame::Clear() {
  meshes.clear();
  particles.clear();
  trails.clear();
  ribbonPoints.clear();
  worldTexts.clear();
  ui.clear();
  uiTexts.clear();
}

Ribbon& RenderFrame::AddRibbon(std::span<const RibbonPoint> points, int texture, BlendMode blend) {
  Ribbon& r = trails.emplace_back();
  r.firstPoint = static_cast<int>(ribbonPoints.size());
  r.pointCount = static_cast<int>(points.size());
  r.texture = texture;
  r.blend = blend;
  ribbonPoints.insert(ribbonPoints.end(), points.begin(), points.end());
  // The reference lasts only until trails grows again.
  return r;
}

std::span<const RibbonPoint> RenderFrame::PointsOf(const Ribbon& ribbon) const {
  if (ribbon.firstPoint < 0 || ribbon.pointCount < 0 ||
      static_cast<std::size_t>(ribbon.firstPoint) + static_cast<std::size_t>(ribbon.pointCount) > ribbonPoints.size()) {
    return {};
  }
  return {ribbonPoints.data() + ribbon.firstPoint, static_cast<std::size_t>(ribbon.pointCount)};
}

}  // namespace fw::render
