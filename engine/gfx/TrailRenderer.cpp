/*
 * Records where an object has been as a list of timed points, oldest first, and derives each
 * point's width and colour from its age. Sample, run once a frame, drops expired points, then may
 * add one, then checks for self-destruction. Points are stored in world or parent space, and
 * WorldPosition converts them when they are read.
 */
#include "engine/gfx/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/gfx/GfxSystem.h"

namespace fw {

FW_REGISTER_COMPONENT(TrailRenderer)

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& t) {
  t.Field("time", &TrailRenderer::time)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("emitting", &TrailRenderer::emitting)
      .Field("followParent", &TrailRenderer::followParent)
      .Field("autodestruct", &TrailRenderer::autodestruct)
      .Field("texture", &TrailRenderer::texture)
      .Field("material", &TrailRenderer::material)
      .Field("blend", &TrailRenderer::blend)
      .Method("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::Clear() {
  points_.clear();
  // Without this reset, clearing a trail that has stopped emitting would count as having run out
  // and trigger autodestruct.
  hadPoints_ = false;
}

Vec3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vec3(0);
  return WorldPosition(points_[static_cast<std::size_t>(index)]);
}

Vec3 TrailRenderer::WorldPosition(const Point& p) const {
  const Transform* parent = followParent ? transform()->parent() : nullptr;
  return parent ? parent->TransformPoint(p.position) : p.position;
}

float TrailRenderer::AgeFraction(const Point& p) const {
  // Avoids dividing by zero; with no lifetime a point counts as fully aged.
  if (time <= 0) return 1.0f;
  // With time 5, a point born at 10 is at 0.4 when the clock reads 12.
  return std::clamp(static_cast<float>((Time::timeAsDouble() - p.birthTime) / time), 0.0f, 1.0f);
}

float TrailRenderer::WidthAt(const Point& p) const {
  const float t = AgeFraction(p);
  return startWidth + (endWidth - startWidth) * t;
}

Color TrailRenderer::ColorAt(const Point& p) const {
  const float t = AgeFraction(p);
  return {startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
          startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
}

// The tiny tolerance lets a point expire on time even when the subtraction lands just short of its
// lifetime.
void TrailRenderer::Sample(double now) {
  // A point lives `time` seconds: at exactly birth + time it is gone.
  std::erase_if(points_, [&](const Point& p) { return now - p.birthTime >= static_cast<double>(time) - 1e-9; });
  if (emitting) {
    const Transform* parent = followParent ? transform()->parent() : nullptr;
    // localPosition is already in the parent's space, matching what WorldPosition later
    // transforms.
    const Vec3 pos = parent ? transform()->localPosition : transform()->position();
    // Distance is measured from the last stored point, not the last frame, so slow movement adds
    // up until it earns a point.
    if (points_.empty() || glm::distance(points_.back().position, pos) >= minVertexDistance) {
      points_.push_back({pos, now});
    }
  }
  if (!points_.empty()) hadPoints_ = true;
  // hadPoints_ keeps a trail that has not recorded anything yet from destroying its object.
  if (autodestruct && !emitting && hadPoints_ && points_.empty()) Destroy(gameObject());
}

void TrailRenderer::OnEnable() { GfxSystem::Get().Register(this); }
void TrailRenderer::OnDisable() {
  if (GfxSystem* gfx = GfxSystem::Of()) gfx->Unregister(this);
}

}  // namespace fw
