// The static physics facade game code calls: ray casts against the colliders of the live scenes
// and the world's settings. Queries need no setup; with no collider in any scene they miss.
//
// Layers: a query takes a mask of the object layers it hits (bit n = layer n). The default mask
// skips layer 2, "ignore raycast", where the game parks dying mobs and loose armour.
#pragma once

#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace fw {

class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
  static constexpr int kAllLayers = ~0;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The first collider along the ray within maxDistance. A ray with a zero or non-finite
  // direction, a non-finite origin or a negative or NaN distance hits nothing.
  static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers);
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);
  // Every collider along the ray (one hit each, its nearest), nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            int layerMask = kDefaultRaycastLayers);

  static Vec3 gravity();
  static void SetGravity(const Vec3& g);  // default (0, -9.81, 0)
  // Whether queries hit trigger colliders (default true).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);
  // Copies every transform into the physics world now. Queries do it by themselves once per
  // frame phase; call this after moving colliders when a query in the same phase must see it.
  static void SyncTransforms();
  // When set, every query synchronises first (slower; default off).
  static bool autoSyncTransforms();
  static void SetAutoSyncTransforms(bool value);
};

}  // namespace fw
