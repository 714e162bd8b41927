// A ribbon left behind a moving object (the slash trail under the finger). While `emitting`, the
// GfxSystem adds the object's world position after the frame's updates whenever it has moved at
// least minVertexDistance from the last point; points older than `time` seconds of game time drop
// off. The newest point is the head: width and colour go from start (head) to end (tail).
// With `followParent` the points are kept in the parent's space and move with it: a finger's trail
// under a turning camera stays where the finger drew it on screen instead of smearing into a band
// along the camera's path.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Texture.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class TrailRenderer : public Component {
 public:
  FW_COMPONENT(TrailRenderer)

  struct Point {
    Vec3 position{0};
    double birthTime = 0;  // game time it was added
  };

  float time = 5.0f;  // seconds a point lives
  float minVertexDistance = 0.1f;
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  bool emitting = true;
  bool followParent = false;  // points move with the parent object (world space when false)
  bool autodestruct = false;  // destroys the object once the trail has run out after emitting stopped
  Asset<Texture> texture;
  Asset<Material> material;
  BlendMode blend = BlendMode::Alpha;

  // Removes every point; the trail starts again from wherever the object is next.
  void Clear();
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vec3 GetPosition(int index) const;  // world position; 0 is the oldest
  // The recorded points, in the parent's space with followParent (see WorldPosition).
  const std::vector<Point>& points() const { return points_; }
  Vec3 WorldPosition(const Point& p) const;
  // Position in 0 (head, newest) .. 1 (tail, about to drop off) by age.
  float AgeFraction(const Point& p) const;
  float WidthAt(const Point& p) const;
  Color ColorAt(const Point& p) const;

  static void Describe(TypeBuilder<TrailRenderer>& t);
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class GfxSystem;
  void Sample(double now);  // called once a frame by the GfxSystem
  std::vector<Point> points_;
  bool hadPoints_ = false;
};

}  // namespace fw
