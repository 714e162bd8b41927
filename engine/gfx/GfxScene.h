// Everything 3D that the renderer draws this frame, as plain records: the directional light, mesh
// renderers with their world matrices and materials, particles as billboards, trails as ribbons
// and world texts. Collect() fills a GfxFrame the caller keeps between frames; the vectors are
// cleared, not freed, so a steady scene collects without allocating. Pointers and string views
// stay valid until the scene changes (the end of the frame).
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/TextAnchor.h"

namespace fw {

class Light;
class Model;
class ParticleSystem;
class Texture;
class TrailRenderer;
class WorldText;

struct GfxLight {
  const Light* light = nullptr;
  Vec3 direction{0, -1, 0};  // the way the light travels
  Color color = Color::White();
  float intensity = 1.0f;
  Color skyColor = Color::White();     // ambient from above
  Color groundColor = Color::White();  // ambient from below
  Color fogColor = Color::White();
  float fogDensity = 0.0f;
  bool shadows = true;
  float shadowStrength = 1.0f;
};

struct GfxMesh {
  const MeshRenderer* renderer = nullptr;
  MeshShape shape = MeshShape::Box;
  const Model* model = nullptr;  // set for MeshShape::Model
  Mat4 world{1.0f};
  // One record per material slot of the renderer: the slot's material (null = plain white) and the
  // part of the model it draws (-1: the whole mesh; see Model::submeshes).
  const Material* material = nullptr;
  int slot = 0;
  int submesh = -1;
  bool castShadows = true;
  bool receiveShadows = true;
  int sortingOrder = 0;
};

struct GfxBillboard {
  const ParticleSystem* system = nullptr;
  Vec3 position{0};
  float size = 1.0f;      // world units, full width
  float rotation = 0.0f;  // degrees around the view axis
  Color color = Color::White();
  const Texture* texture = nullptr;  // null = the renderer's soft dot
  BlendMode blend = BlendMode::Alpha;
  int sortingOrder = 0;
};

struct GfxRibbonPoint {
  Vec3 position{0};
  float width = 0.1f;
  Color color = Color::White();
};

// Points [firstPoint, firstPoint + pointCount) of GfxFrame::ribbonPoints, tail to head.
struct GfxRibbon {
  const TrailRenderer* trail = nullptr;
  int firstPoint = 0;
  int pointCount = 0;
  const Texture* texture = nullptr;
  BlendMode blend = BlendMode::Alpha;
};

struct GfxWorldText {
  const WorldText* source = nullptr;
  std::string_view text;
  Vec3 position{0};
  float size = 0.5f;
  Color color = Color::White();
  TextAnchor anchor = TextAnchor::MiddleCenter;
};

struct GfxFrame {
  std::vector<GfxLight> lights;
  std::vector<GfxMesh> meshes;
  std::vector<GfxBillboard> billboards;
  std::vector<GfxRibbon> ribbons;
  std::vector<GfxRibbonPoint> ribbonPoints;
  std::vector<GfxWorldText> worldTexts;
  void Clear();
};

class GfxScene {
 public:
  static void Collect(GfxFrame& out);
};

}  // namespace fw
