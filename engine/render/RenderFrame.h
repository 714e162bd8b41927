// The plain-data description of one drawn frame. The scene extractor fills a RenderFrame from the
// scene every frame and hands it to Renderer::Draw; nothing in here refers to scene objects, so the
// renderer stays independent of the scene engine.
//
// Conventions:
// - World space is left-handed, Y up, +Z forward. A camera with identity rotation looks along +Z;
//   Euler angles are in degrees and applied Z, then X, then Y (see EulerDegrees).
// - UI space is the virtual portrait screen (VirtualScreen, 1080x1920 by default) with its origin at
//   the top-left corner and Y growing downwards, in virtual units.
// - Colours are RGBA in 0..1; alpha below 1 (or Material::transparent) makes a mesh transparent:
//   blended, drawn after the opaque ones, back to front.
// - Texts are views: the characters belong to whoever filled the frame (the scene's labels, the
//   extractor's own buffers) and must stay alive until Renderer::Draw returns. With views and
//   ribbon points in one shared list, every record is plain data, so refilling a frame whose
//   vectors were cleared reuses their memory and a steady frame allocates nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fw::render {

// Euler angles in degrees to a rotation, in the engine's order: around Z, then X, then Y.
glm::quat EulerDegrees(const glm::vec3& degrees);

enum class Projection { Perspective, Orthographic };
enum class ClearMode { Sky, SolidColor };

struct Camera {
  glm::vec3 position{0.0f, 1.0f, -10.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Projection projection = Projection::Perspective;
  float fovY = 60.0f;            // vertical field of view, degrees (perspective)
  float orthoSize = 5.0f;        // half of the visible height, world units (orthographic)
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  ClearMode clear = ClearMode::Sky;
  glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Sky gradient by view direction: bottom below the horizon, horizon at it, top straight up.
  glm::vec3 skyTop{0.27f, 0.50f, 0.85f};
  glm::vec3 skyHorizon{0.78f, 0.87f, 0.95f};
  glm::vec3 skyBottom{0.45f, 0.45f, 0.48f};
  // A sky panorama (texture id; 0 = the gradient above): wrapped once around the horizon, u from +Z
  // turning towards +X, v from straight down (0) to straight up (1); multiplied by skyTint.
  int skyTexture = 0;
  glm::vec4 skyTint{1.0f};

  // Points the camera at target; up is the world up unless given.
  void LookAt(const glm::vec3& target, const glm::vec3& up = {0.0f, 1.0f, 0.0f});
  glm::vec3 Forward() const { return rotation * glm::vec3(0.0f, 0.0f, 1.0f); }
  glm::vec3 Right() const { return rotation * glm::vec3(1.0f, 0.0f, 0.0f); }
  glm::vec3 Up() const { return rotation * glm::vec3(0.0f, 1.0f, 0.0f); }
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
};

struct DirectionalLight {
  glm::vec3 direction = glm::normalize(glm::vec3(-0.32f, -0.77f, 0.55f));  // the way the light travels
  glm::vec3 color{1.0f, 0.96f, 0.88f};
  float intensity = 1.0f;
  // Hemisphere ambient: `ambient` reaches surfaces facing straight up (the sky), `groundAmbient`
  // those facing straight down (light bounced off the ground), and a wall gets their mean.
  glm::vec3 ambient{0.52f, 0.57f, 0.68f};
  glm::vec3 groundAmbient{0.45f, 0.39f, 0.32f};
  // Distance haze from the camera: 1 - exp(-fogDensity * distance) of fogColor (0: none).
  glm::vec3 fogColor{0.72f, 0.78f, 0.86f};
  float fogDensity = 0.0f;
  bool shadows = true;          // the game's shadow setting; off skips the shadow pass entirely
  float shadowStrength = 0.6f;  // 0 = no darkening, 1 = shadowed parts get ambient only
  // The region the shadow map covers. Empty (min > max) fits it to the shadow-casting meshes.
  glm::vec3 shadowBoundsMin{1.0f};
  glm::vec3 shadowBoundsMax{-1.0f};
};

// The shapes the renderer generates itself (MeshBuilder), sized like the common engines' primitives:
// Box 1x1x1, Sphere diameter 1, Cylinder and Capsule height 2 and radius 0.5 along Y, Plane 10x10 in
// XZ facing +Y, Quad 1x1 in XY facing -Z (towards a camera that looks along +Z); Cone 1 high with a
// base of radius 0.5, Wedge the unit box cut into a ramp rising towards +Z, RoundedBox the unit box
// with rounded edges.
enum class BuiltinMesh : std::uint8_t { Box, Sphere, Cylinder, Capsule, Plane, Quad, Cone, Wedge, RoundedBox };
inline constexpr int kBuiltinMeshCount = 9;

struct Material {
  glm::vec4 color{1.0f};
  glm::vec4 tint{1.0f};            // multiplies color (per-renderer tint on top of the material)
  int texture = 0;                 // texture id from Renderer::CreateTexture; 0 = plain white
  glm::vec2 textureOffset{0.0f};   // uv' = uv * textureScale + textureOffset
  glm::vec2 textureScale{1.0f};
  glm::vec3 emission{0.0f};        // added after lighting (hit flashes, glowing parts)
  bool unlit = false;
  bool transparent = false;        // blend even at full alpha (textures with see-through parts)
  float wave = 0.0f;               // cloth ripple along model z, growing with u (see fw::Material)
  bool castShadows = true;
  bool receiveShadows = true;
};

struct MeshDraw {
  BuiltinMesh shape = BuiltinMesh::Box;
  int model = 0;                   // mesh id from Renderer::CreateMesh; 0 = use `shape`
  glm::mat4 world{1.0f};
  Material material;
};

enum class BlendMode : std::uint8_t { Alpha, Additive };

// A camera-facing square (particles). texture 0 = the built-in soft round dot.
struct Billboard {
  glm::vec3 position{0.0f};
  float size = 1.0f;               // world units, full width
  float rotation = 0.0f;           // degrees, around the view axis
  glm::vec4 color{1.0f};
  int texture = 0;
  BlendMode blend = BlendMode::Alpha;
};

struct RibbonPoint {
  glm::vec3 position{0.0f};
  float width = 0.1f;
  glm::vec4 color{1.0f};
};

// A camera-facing strip through its points (trails); points run from the tail to the head and
// are the range [firstPoint, firstPoint + pointCount) of RenderFrame::ribbonPoints.
struct Ribbon {
  int firstPoint = 0;
  int pointCount = 0;
  int texture = 0;                 // stretched along the ribbon; 0 = plain
  BlendMode blend = BlendMode::Alpha;
};

// Same anchors as the common UI text: the block of lines is placed in its rect by these.
enum class TextAlign : std::uint8_t {
  TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight
};

// Text at a world position, facing the camera; size is the line height in world units.
struct WorldText {
  std::string_view text;           // UTF-8
  glm::vec3 position{0.0f};
  float size = 0.5f;
  glm::vec4 color{1.0f};
  TextAlign align = TextAlign::Center;
};

struct Rect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;  // top-left corner and size
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
};

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };
// Horizontal: Left/Right. Vertical: Bottom/Top. Radial360: the start direction.
enum class FillOrigin : std::uint8_t { Left, Right, Bottom, Top };

// A screen-space sprite in virtual units. Drawn in ascending `order`; among equals quads come in
// vector order before texts.
struct UiQuad {
  Rect rect;
  int texture = 0;                     // 0 = plain white
  Rect uv{0.0f, 0.0f, 1.0f, 1.0f};     // sprite's part of the texture (atlases), v down
  glm::vec4 color{1.0f};               // tint and alpha
  FillMethod fill = FillMethod::None;
  FillOrigin fillOrigin = FillOrigin::Left;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  float rotation = 0.0f;               // degrees anticlockwise on screen, around the rect's centre
  bool clip = false;                   // draw only inside clipRect (scroll views, masks)
  Rect clipRect;
  int order = 0;
  float cornerRadius = 0.0f;           // virtual units; the corners outside it are cut away, smoothly
  float gloss = 0.0f;                  // the colour this much lighter at the top edge, darker at the bottom
};

struct UiText {
  std::string_view text;               // UTF-8
  Rect rect;
  float fontSize = 48.0f;              // line height basis in virtual units (pixel size of the font)
  glm::vec4 color{1.0f};
  TextAlign align = TextAlign::TopLeft;
  bool wrap = true;                    // break lines at spaces to fit rect.w
  float lineSpacing = 1.0f;
  float rotation = 0.0f;               // degrees anticlockwise on screen, around the rect's centre
  bool clip = false;
  Rect clipRect;
  int order = 0;
  float shadowOffset = 0.0f;           // a dark copy this far down and right, behind (0: none)
  float shadowAlpha = 0.0f;            // of the text's alpha
};

struct RenderFrame {
  float time = 0.0f;  // seconds, for surfaces that move by themselves (waving cloth)
  Camera camera;
  DirectionalLight light;
  std::vector<MeshDraw> meshes;
  std::vector<Billboard> particles;
  std::vector<Ribbon> trails;
  std::vector<RibbonPoint> ribbonPoints;
  std::vector<WorldText> worldTexts;
  std::vector<UiQuad> ui;
  std::vector<UiText> uiTexts;

  // Empties every list, keeping the memory; camera and light stay as they were.
  void Clear();
  // Appends a ribbon through `points` (copied into ribbonPoints).
  Ribbon& AddRibbon(std::span<const RibbonPoint> points, int texture = 0, BlendMode blend = BlendMode::Alpha);
  // The points of a ribbon of this frame; empty when its range lies outside ribbonPoints.
  std::span<const RibbonPoint> PointsOf(const Ribbon& ribbon) const;
};

// What the last Renderer::Draw did.
struct FrameStats {
  int drawCalls = 0;
  int shadowDrawCalls = 0;   // part of drawCalls
  int uiDrawCalls = 0;       // part of drawCalls
  int triangles = 0;
  int meshes = 0;
  int culled = 0;            // meshes outside the view, not drawn in the main pass
  int glyphs = 0;
};

}  // namespace fw::render
