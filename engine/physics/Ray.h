// A half-line in world space: what the camera casts through a screen point and what the physics
// queries take. The direction is normalised on construction; a zero or non-finite direction stays
// as given and makes every query miss.
#pragma once

#include <cmath>

#include "engine/core/Math.h"

namespace fw {

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};

  Ray() = default;
  Ray(const Vec3& rayOrigin, const Vec3& rayDirection) : origin(rayOrigin), direction(rayDirection) {
    const float len = glm::length(rayDirection);
    if (len > 0.0f && std::isfinite(len)) direction = rayDirection / len;
  }

  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
  // A finite origin and a finite, non-zero direction: the only rays that can hit anything.
  bool IsUsable() const {
    const float len2 = glm::dot(direction, direction);
    return math::IsFinite(origin) && std::isfinite(len2) && len2 > 0.0f;
  }
  // The same ray with its direction made unit length again (after a field was set directly).
  Ray Normalized() const { return Ray(origin, direction); }
};

}  // namespace fw
