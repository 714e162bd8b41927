// A camera component: how the scene is seen (perspective or orthographic), the conversions
// between world, viewport and screen points, and rays from screen points for touch picking.
//
// Conventions, those of the renderer: left-handed, Y up, the camera looks along its +Z.
// Viewport points run from (0, 0) at the bottom-left of the camera's rect to (1, 1) at its
// top-right; screen points are pixels of the Screen, origin bottom-left. The z of a viewport or
// screen point is the distance in front of the camera along its view axis, in world units.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/gfx/RenderTexture.h"
#include "engine/physics/Ray.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  FW_COMPONENT(Camera)
  static void Describe(TypeBuilder<Camera>& t);

  float fieldOfView = 60.0f;  // vertical, degrees (perspective)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the visible height, world units (orthographic)
  float depth = 0;                // draw order among cameras: lower first
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.192f, 0.302f, 0.475f, 1.0f};
  int cullingMask = -1;           // object layers drawn
  Vec4 rect{0, 0, 1, 1};          // part of the screen drawn into: x, y, width, height in 0..1
  // Set: the camera draws into this texture instead of the screen (rect, culling mask and depth
  // apply there), and is never the main camera.
  Asset<RenderTexture> targetTexture;

  // The first enabled camera whose object is tagged "MainCamera", else the first enabled camera;
  // cameras that draw into a texture are skipped.
  static Camera* main();
  // Enabled cameras, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();

  // The camera's rect on the screen (or its target texture) in pixels: x, y, width, height.
  Vec4 pixelRect() const;
  float pixelWidth() const { return pixelRect().z; }
  float pixelHeight() const { return pixelRect().w; }
  float aspect() const;

  // World to camera space (the camera at the origin looking along +Z) and back; scale ignored.
  Mat4 worldToCameraMatrix() const;
  Mat4 cameraToWorldMatrix() const;
  // Camera space to clip space, OpenGL depth range (-1..1), for the renderer.
  Mat4 projectionMatrix() const;

  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;

  // A ray from the near plane through the point (its z is ignored), along the line of sight:
  // from the eye through the point (perspective) or along the view axis (orthographic).
  Ray ScreenPointToRay(const Vec3& screen) const;
  Ray ScreenPointToRay(const Vec2& screen) const { return ScreenPointToRay(Vec3(screen, 0.0f)); }
  Ray ViewportPointToRay(const Vec3& viewport) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fw

FW_ENUM_NAMES(fw::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")
