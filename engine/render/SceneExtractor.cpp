/*
 * Turns the live scene and UI into a RenderFrame and keeps GPU copies of the textures and models
 * it uses. Extract fills the camera, meshes, sprites, effects and UI, then uploads a little ahead
 * of need and at intervals frees copies whose source has gone; ExtractView does only the scene
 * part, for a given camera. Both share the textures_ and meshes_ caches, reached through
 * TextureId, MeshId and MeshPartId. The caches are keyed by bare address and hold weak references,
 * so they keep no asset alive and must check that an address still belongs to the same asset.
 */
#include "engine/render/SceneExtractor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/ext/matrix_transform.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Model.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/Skybox.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TrailRenderer.h"
#include "engine/gfx/WorldText.h"
#include "engine/ui/UiSprite.h"
#include "engine/ui/UiSystem.h"

namespace fw::render {
namespace {

glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Model has no built-in counterpart and falls back to Box; ExtractGfx deals with models before it
// calls this.
BuiltinMesh ToBuiltin(MeshShape shape) {
  switch (shape) {
    case MeshShape::Box: return BuiltinMesh::Box;
    case MeshShape::Sphere: return BuiltinMesh::Sphere;
    case MeshShape::Cylinder: return BuiltinMesh::Cylinder;
    case MeshShape::Capsule: return BuiltinMesh::Capsule;
    case MeshShape::Plane: return BuiltinMesh::Plane;
    case MeshShape::Quad: return BuiltinMesh::Quad;
    case MeshShape::Cone: return BuiltinMesh::Cone;
    case MeshShape::Wedge: return BuiltinMesh::Wedge;
    case MeshShape::RoundedBox: return BuiltinMesh::RoundedBox;
    case MeshShape::Model: break;
  }
  return BuiltinMesh::Box;
}

// Whatever is not additive is drawn as alpha.
render::BlendMode ToBlend(fw::BlendMode b) {
  return b == fw::BlendMode::Additive ? render::BlendMode::Additive : render::BlendMode::Alpha;
}

// The anchors are declared in the same order as the renderer's alignments.
TextAlign ToAlign(TextAnchor a) { return static_cast<TextAlign>(static_cast<int>(a)); }
// The casts above and in ExtractUi copy enum values by number, so the build stops when one of
// these pairs drifts apart. They test samples, not every value: compare both lists when adding or
// moving an enumerator.
static_assert(static_cast<int>(TextAnchor::LowerRight) == static_cast<int>(TextAlign::BottomRight));
static_assert(static_cast<int>(TextAnchor::MiddleCenter) == static_cast<int>(TextAlign::Center));
static_assert(static_cast<int>(UiFill::Radial360) == static_cast<int>(FillMethod::Radial360));
static_assert(static_cast<int>(UiFillOrigin::Top) == static_cast<int>(FillOrigin::Top));

// The texture an effect draws with: its own, else its material's.
std::shared_ptr<const Texture> EffectTexture(const Asset<Texture>& own, const Asset<fw::Material>& material) {
  if (own) return own.shared();
  if (material && material->mainTexture) return material->mainTexture.shared();
  return nullptr;
}

// A model from the data as the renderer's vertex layout; faces without normals get the average
// of the faces around each vertex, so rounded models still shade smoothly.
MeshData ToMeshData(const Model& m) {
  // Indices are used unchecked here, so the model must have passed Validate first, as CachedModel
  // sees to. Vertices past the end of a short uv list keep the default uv.
  MeshData out;
  out.vertices.resize(m.positions.size());
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    out.vertices[i].position = m.positions[i];
    if (i < m.uvs.size()) out.vertices[i].uv = m.uvs[i];
  }
  out.indices = m.indices;
  // Given normals count only when there is one per position; otherwise the list is ignored and all
  // are computed.
  if (m.normals.size() == m.positions.size()) {
    for (std::size_t i = 0; i < m.normals.size(); ++i) out.vertices[i].normal = m.normals[i];
  } else {
    for (Vertex& v : out.vertices) v.normal = glm::vec3(0.0f);
    for (std::size_t t = 0; t + 2 < out.indices.size(); t += 3) {
      Vertex& a = out.vertices[out.indices[t]];
      Vertex& b = out.vertices[out.indices[t + 1]];
      Vertex& c = out.vertices[out.indices[t + 2]];
      // Left at its full length, twice the triangle's area, so larger faces weigh more: an area of
      // 2 adds a vector of length 4, an area of 0.5 one of length 1.
      const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      a.normal += n;
      b.normal += n;
      c.normal += n;
    }
    for (Vertex& v : out.vertices) {
      const float len = glm::length(v.normal);
      // A vertex that no triangle uses, or whose faces cancel out, has no direction to keep; it
      // points up rather than being divided by zero.
      v.normal = len > 1e-12f ? v.normal / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
  }
  out.bounds = MeshBuilder::ComputeBounds(out.vertices);
  return out;
}

// One part of a model: its triangles and only the vertices they use (normals as in the whole mesh).
MeshData ToMeshData(const Model& m, int part) {
  // Converted whole first, so a vertex shared between parts gets its computed normal from the
  // faces on both sides and shading does not break at the border.
  const MeshData whole = ToMeshData(m);
  const Model::Part& p = m.submeshes[static_cast<std::size_t>(part)];
  MeshData out;
  // Old vertex index to new, with 0xffffffff for one not copied yet. Indices 7, 9, 7 copy vertices
  // 7 and 9 and come out as 0, 1, 0.
  std::vector<std::uint32_t> remap(whole.vertices.size(), 0xffffffffu);
  // `first` and `count` are positions in the index list, not vertex numbers.
  for (std::uint32_t i = p.first; i < p.first + p.count; ++i) {
    const std::uint32_t v = whole.indices[i];
    if (remap[v] == 0xffffffffu) {
      remap[v] = static_cast<std::uint32_t>(out.vertices.size());
      out.vertices.push_back(whole.vertices[v]);
    }
    out.indices.push_back(remap[v]);
  }
  out.bounds = MeshBuilder::ComputeBounds(out.vertices);
  return out;
}

}  // namespace

// Only a reference is kept: the GpuResources must outlive this object, whose destructor still
// calls it.
SceneExtractor::SceneExtractor(GpuResources& gpu) : gpu_(gpu) {}

SceneExtractor::~SceneExtractor() {
  for (auto& [ptr, t] : textures_) gpu_.DestroyTexture(t.id);
  // FreeMesh needs a counter to add to; the total is not used here.
  int freed = 0;
  for (auto& [ptr, m] : meshes_) FreeMesh(gpu_, m, freed);
}

// Makes whatever uses `texture` draw with the GPU texture `id` instead, until a call with 0
// removes the entry. The id stays the caller's: nothing here destroys it.
void SceneExtractor::RedirectTexture(const Texture* texture, int id) {
  if (id == 0) redirects_.erase(texture);
  else redirects_[texture] = id;
}

// Gives the GPU id for a texture, uploading it on first use and again when its version changes. An
// absent or empty texture gives 0, which the renderer takes as plain white.
int SceneExtractor::TextureId(const std::shared_ptr<const Texture>& texture) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return 0;
  // Looked up before the cache, so a redirected texture is not uploaded from its own pixels.
  if (!redirects_.empty()) {
    if (auto r = redirects_.find(texture.get()); r != redirects_.end()) return r->second;
  }
  auto it = textures_.find(texture.get());
  if (it != textures_.end() && it->second.source.lock() != texture) {
    // A texture that died left its address to this one: the GPU copy is of the old picture.
    gpu_.DestroyTexture(it->second.id);
    ++counters_.texturesFreed;
    textures_.erase(it);
    it = textures_.end();
  }
  if (it == textures_.end()) {
    TextureSettings settings;
    // Filter and wrap modes are read at this first upload only; a later version change sends just
    // the size and pixels.
    settings.linear = texture->filterMode == Texture::FilterMode::Bilinear;
    settings.repeat = texture->wrapMode == Texture::WrapMode::Repeat;
    settings.mipmaps = true;
    const int id = gpu_.CreateTexture(texture->width(), texture->height(), texture->rgba(), settings, texture->name);
    ++counters_.textureUploads;
    // Cached even when the upload failed (id 0), so a broken texture is reported once, not per frame.
    textures_.emplace(texture.get(), CachedTexture{texture, id, texture->version()});
    return id;
  }
  CachedTexture& cached = it->second;
  if (cached.version != texture->version()) {
    // Noted before the upload, so each version is sent at most once, whatever UpdateTexture
    // returns.
    cached.version = texture->version();
    if (cached.id != 0) {
      gpu_.UpdateTexture(cached.id, texture->width(), texture->height(), texture->rgba());
      ++counters_.textureUpdates;
    }
  }
  return cached.id;
}

// Frees the whole mesh and the parts built so far. A part is -1 until it is first asked for, and 0
// when building it gave no mesh; neither has anything to free.
void SceneExtractor::FreeMesh(GpuResources& gpu, const CachedMesh& cached, int& freed) {
  gpu.DestroyMesh(cached.id);
  ++freed;
  for (int part : cached.parts) {
    if (part <= 0) continue;
    gpu.DestroyMesh(part);
    ++freed;
  }
}

// Finds or makes the cache entry for a model; null only for a null model. The pointer leads into
// meshes_, so use it before anything erases entries. Unlike a texture, a cached model is not
// checked for later changes to its data.
SceneExtractor::CachedMesh* SceneExtractor::CachedModel(const std::shared_ptr<const Model>& model) {
  if (!model) return nullptr;
  auto it = meshes_.find(model.get());
  // Another model has taken over the address: the old meshes go, parts included, before the new
  // one is uploaded.
  if (it != meshes_.end() && it->second.source.lock() != model) {
    FreeMesh(gpu_, it->second, counters_.meshesFreed);
    meshes_.erase(it);
    it = meshes_.end();
  }
  if (it != meshes_.end()) return &it->second;
  int id = 0;
  // A model that fails validation is cached with id 0, so the error is logged once and not on each
  // frame.
  const std::string problem = model->Validate();
  if (problem.empty()) {
    id = gpu_.CreateMesh(ToMeshData(*model), model->name);
  } else {
    Log::Error("Renderer: model " + model->name + " is not drawn: " + problem);
  }
  ++counters_.meshUploads;
  // One slot per submesh, at -1: MeshPartId builds a part only when it is asked for.
  CachedMesh cached{model, id, std::vector<int>(model->submeshes.size(), -1)};
  return &meshes_.emplace(model.get(), std::move(cached)).first->second;
}

int SceneExtractor::MeshId(const std::shared_ptr<const Model>& model) {
  const CachedMesh* cached = CachedModel(model);
  return cached ? cached->id : 0;
}

// Falls back to the whole mesh when `part` is out of range: part 5 of a three-part model draws all
// of it. A null or unusable model gives 0.
int SceneExtractor::MeshPartId(const std::shared_ptr<const Model>& model, int part) {
  CachedMesh* cached = CachedModel(model);
  if (!cached || cached->id == 0 || part < 0 || part >= static_cast<int>(cached->parts.size()))
    return cached ? cached->id : 0;
  // A reference, so the new id lands in the cache. An id of 0 is kept too, and being not below
  // zero is not tried again.
  int& id = cached->parts[static_cast<std::size_t>(part)];
  if (id < 0) {
    id = gpu_.CreateMesh(ToMeshData(*model, part), model->name + "#" + std::to_string(part));
    ++counters_.meshUploads;
  }
  return id;
}

// Frees the GPU copies of assets that no longer exist. Without it a dead asset's copy would stay
// until another asset took the same address.
void SceneExtractor::Sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      gpu_.DestroyTexture(it->second.id);
      ++counters_.texturesFreed;
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      FreeMesh(gpu_, it->second, counters_.meshesFreed);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneExtractor::Extract(RenderFrame& frame) {
  frame.Clear();
  // Unscaled, so cloth keeps waving behind a paused game's panels.
  frame.time = static_cast<float>(Time::unscaledTime());
  const fw::Camera* cam = fw::Camera::main();
  // -1 has every layer bit set, so without a camera no layer is masked out.
  const int mask = cam ? cam->cullingMask : -1;
  ExtractCamera(frame, cam);
  ExtractGfx(frame, mask);
  ExtractSprites(frame, mask);
  ExtractUi(frame);
  // Comes after the extraction, so what this frame used is already cached and the upload goes to
  // something it did not need.
  Preload();
  if (--framesToSweep_ <= 0) {
    framesToSweep_ = kSweepInterval;
    Sweep();
  }
}

// One camera's view of the scene, under its own culling mask. The UI, preloading and sweeping are
// left to Extract, but textures and models go through the same caches.
void SceneExtractor::ExtractView(const fw::Camera& camera, RenderFrame& frame) {
  frame.Clear();
  frame.time = static_cast<float>(Time::unscaledTime());
  ExtractCamera(frame, &camera);
  ExtractGfx(frame, camera.cullingMask);
  ExtractSprites(frame, camera.cullingMask);
  // Must follow ExtractGfx, which resets the light and may turn shadows on.
  frame.light.shadows = false;
}

namespace {
// Layer n is bit n of the mask: layer 5 tests the value 32. The & 31 keeps the shift within 32
// bits, so layer 33 would count as layer 1.
bool InMask(const Component* c, int mask) { return (mask & (1 << (c->gameObject()->layer & 31))) != 0; }
}  // namespace

// World sprites become unlit transparent quads in the mesh list, so the renderer sorts them by
// distance together with the other transparent meshes.
void SceneExtractor::ExtractSprites(RenderFrame& frame, int cullingMask) {
  for (const SpriteRenderer* s : SpriteRenderer::All()) {
    if (!s->isActiveAndEnabled() || !InMask(s, cullingMask)) continue;
    MeshDraw& d = frame.meshes.emplace_back();
    d.shape = BuiltinMesh::Quad;
    // The size stands on the right, so it scales the quad in the sprite's own space before the
    // transform turns and moves it.
    d.world = s->transform()->localToWorldMatrix() * glm::scale(glm::mat4(1.0f), glm::vec3(s->size, 1.0f));
    Color tint = s->color;
    // The two colours multiply channel by channel: alpha 0.5 in both gives 0.25. Without a sprite
    // the quad has no texture and shows the flat colour.
    if (s->sprite) {
      d.material.texture = TextureId(s->sprite->texture.shared());
      const Color& c = s->sprite->color;
      tint = {tint.r * c.r, tint.g * c.g, tint.b * c.b, tint.a * c.a};
    }
    const glm::vec4 uv = s->UvRect();
    d.material.color = ToVec4(tint);
    // `uv` holds two corners while the material wants a size and an offset: (0.5, 0, 1, 0.5)
    // becomes scale (0.5, 0.5) and offset (0.5, 0).
    d.material.textureScale = {uv.z - uv.x, uv.w - uv.y};
    d.material.textureOffset = {uv.x, uv.y};
    d.material.unlit = true;
    d.material.transparent = true;
    d.material.castShadows = false;
    d.material.receiveShadows = false;
  }
}

void SceneExtractor::ExtractCamera(RenderFrame& frame, const fw::Camera* cam) {
  // Starts from the defaults, so no setting of an earlier camera lingers.
  frame.camera = render::Camera{};
  if (!cam) {
    // Nothing looks at the scene: only the UI shows, over a plain background.
    frame.camera.clear = ClearMode::SolidColor;
    return;
  }
  frame.camera.position = cam->transform()->position();
  frame.camera.rotation = cam->transform()->rotation();
  frame.camera.projection = cam->orthographic ? Projection::Orthographic : Projection::Perspective;
  frame.camera.fovY = cam->fieldOfView;
  frame.camera.orthoSize = cam->orthographicSize;
  frame.camera.nearPlane = cam->nearClipPlane;
  frame.camera.farPlane = cam->farClipPlane;
  frame.camera.clear = cam->clearFlags == CameraClearFlags::Skybox ? ClearMode::Sky : ClearMode::SolidColor;
  frame.camera.clearColor = ToVec4(cam->backgroundColor);
  // A solid background needs no sky. A sky camera without a Skybox, or whose Skybox has no
  // material, keeps the default sky values.
  if (frame.camera.clear != ClearMode::Sky) return;
  if (const auto* sky = cam->gameObject()->GetComponent<Skybox>(); sky && sky->material) {
    frame.camera.skyTexture = TextureId(sky->material->mainTexture.shared());
    frame.camera.skyTint = ToVec4(sky->material->color);
  }
}

// Uploads listed assets before they are first drawn, spread over frames so that their first
// appearance costs less. Models are built whole here; their parts wait until drawn.
void SceneExtractor::Preload() {
  const GfxSystem* gfx = GfxSystem::Of();
  if (!gfx) return;
  // One picture and one model a frame that is not on the GPU yet.
  for (const auto& weak : gfx->preloadTextures()) {
    const std::shared_ptr<const Texture> t = weak.lock();
    if (!t || textures_.count(t.get())) continue;
    TextureId(t);
    break;
  }
  for (const auto& weak : gfx->preloadModels()) {
    const std::shared_ptr<const Model> m = weak.lock();
    if (!m || meshes_.count(m.get())) continue;
    MeshId(m);
    break;
  }
}

// Collects the scene into gfx_ and copies it to the frame in the renderer's own types, dropping
// what the culling mask hides.
void SceneExtractor::ExtractGfx(RenderFrame& frame, int cullingMask) {
  GfxScene::Collect(gfx_);

  // The first enabled light is the sun; a scene without one is lit by the renderer's default
  // sun, shadows off.
  frame.light = DirectionalLight{};
  if (!gfx_.lights.empty()) {
    const GfxLight& l = gfx_.lights.front();
    // Normalising a zero vector would give NaN, so such a light keeps the default direction.
    if (glm::dot(l.direction, l.direction) > 1e-12f) frame.light.direction = glm::normalize(l.direction);
    frame.light.color = {l.color.r, l.color.g, l.color.b};
    frame.light.intensity = l.intensity;
    frame.light.ambient = {l.skyColor.r, l.skyColor.g, l.skyColor.b};
    frame.light.groundAmbient = {l.groundColor.r, l.groundColor.g, l.groundColor.b};
    frame.light.fogColor = {l.fogColor.r, l.fogColor.g, l.fogColor.b};
    frame.light.fogDensity = std::max(0.0f, l.fogDensity);
    frame.light.shadows = l.shadows;
    frame.light.shadowStrength = l.shadowStrength;
  } else {
    frame.light.shadows = false;
  }

  // What is marked drawn here is what animators keep posing (Animator::CullingMode).
  if (GfxSystem* gfx = GfxSystem::Of()) gfx->MarkFrameDrawn();
  for (const GfxMesh& m : gfx_.meshes) {
    // A mask of -1 passes every layer, so the layer lookup is skipped.
    if (cullingMask != -1 && !InMask(m.renderer, cullingMask)) continue;
    MeshDraw& d = frame.meshes.emplace_back();
    if (m.shape == MeshShape::Model) {
      const auto model = m.renderer->model().shared();
      d.model = m.submesh < 0 ? MeshId(model) : MeshPartId(model, m.submesh);
      if (d.model == 0) {
        // Id 0 would select a built-in shape, so the entry just added is taken back. Its renderer
        // is not marked as drawn either.
        frame.meshes.pop_back();
        continue;
      }
    } else {
      d.shape = ToBuiltin(m.shape);
    }
    // Passing the mask is enough to count as drawn; whether the mesh is in view is not tested
    // here.
    m.renderer->MarkDrawn();
    d.world = m.world;
    // Without a material the MeshDraw defaults stand.
    if (const fw::Material* mat = m.material) {
      d.material.color = ToVec4(mat->color);
      d.material.texture = TextureId(mat->mainTexture.shared());
      d.material.textureOffset = mat->mainTextureOffset;
      d.material.textureScale = mat->mainTextureScale;
      d.material.emission = {mat->emissionColor.r, mat->emissionColor.g, mat->emissionColor.b};
      d.material.unlit = mat->unlit;
      d.material.transparent = mat->transparent;
      d.material.wave = mat->wave;
      // Read only when the material has it, so others keep the default tint.
      if (mat->HasProperty("_TintColor")) d.material.tint = ToVec4(mat->GetColor("_TintColor"));
    }
    // These come from the collected mesh, not its material, so they hold without a material too.
    d.material.castShadows = m.castShadows;
    d.material.receiveShadows = m.receiveShadows;
  }

  for (const GfxBillboard& b : gfx_.billboards) {
    // A billboard with no system has no layer to test and passes every mask.
    if (cullingMask != -1 && b.system && !InMask(b.system, cullingMask)) continue;
    Billboard& out = frame.particles.emplace_back();
    out.position = b.position;
    out.size = b.size;
    out.rotation = b.rotation;
    out.color = ToVec4(b.color);
    out.texture = b.texture ? TextureId(EffectTexture(b.system->texture, b.system->material)) : 0;
    out.blend = ToBlend(b.blend);
  }

  for (const GfxRibbon& r : gfx_.ribbons) {
    if (cullingMask != -1 && r.trail && !InMask(r.trail, cullingMask)) continue;
    Ribbon& out = frame.trails.emplace_back();
    // Masked ribbons are left out, so points are copied and numbered anew. If a first ribbon of 4
    // points is skipped, the next starts at 4 in gfx_ but at 0 in the frame.
    out.firstPoint = static_cast<int>(frame.ribbonPoints.size());
    out.pointCount = r.pointCount;
    out.texture = r.texture ? TextureId(EffectTexture(r.trail->texture, r.trail->material)) : 0;
    out.blend = ToBlend(r.blend);
    for (int i = 0; i < r.pointCount; ++i) {
      const GfxRibbonPoint& p = gfx_.ribbonPoints[static_cast<std::size_t>(r.firstPoint + i)];
      frame.ribbonPoints.push_back({p.position, p.width, ToVec4(p.color)});
    }
  }

  for (const GfxWorldText& t : gfx_.worldTexts) {
    // As with the effects above, a text without a source passes every mask.
    if (cullingMask != -1 && t.source && !InMask(t.source, cullingMask)) continue;
    render::WorldText& out = frame.worldTexts.emplace_back();
    out.text = t.text;
    out.position = t.position;
    out.size = t.size;
    out.color = ToVec4(t.color);
    out.align = ToAlign(t.anchor);
  }
}

namespace {

// The sprite's texture as the asset that owns it, so the cache can tell it from a texture that
// later takes its address.
std::shared_ptr<const Texture> SpriteTexture(const UiDrawItem& item) {
  if (!item.texture) return nullptr;
  // The item has only a bare pointer, while TextureId needs the shared handle. It is looked for on
  // the widget, in its sprite first and then in its own texture; the addresses must match, or the
  // quad would show another picture.
  if (const auto* sprite = dynamic_cast<const UiSprite*>(item.widget)) {
    if (const Sprite* picture = sprite->sprite(); picture && picture->texture.get() == item.texture) {
      return picture->texture.shared();
    }
    if (sprite->texture.get() == item.texture) return sprite->texture.shared();
  }
  return nullptr;  // a texture the extractor cannot own a handle to is not drawn
}

}  // namespace

// Each item goes into one of two lists, texts or quads, and its `order` is what lets the renderer
// draw both in one sequence. The camera's culling mask does not apply to the UI.
void SceneExtractor::ExtractUi(RenderFrame& frame) {
  UiSystem* ui = UiSystem::Of();
  if (!ui) return;
  ui->CollectDrawables(ui_);
  for (const UiDrawItem& item : ui_) {
    const Rect rect{item.rect.x, item.rect.y, item.rect.w, item.rect.h};
    const Rect clipRect{item.clipRect.x, item.clipRect.y, item.clipRect.w, item.clipRect.h};
    if (item.kind == UiDrawItem::Kind::Text) {
      UiText& t = frame.uiTexts.emplace_back();
      t.text = item.text;
      t.rect = rect;
      t.fontSize = item.fontSize;
      t.color = ToVec4(item.color);
      t.align = ToAlign(item.align);
      t.wrap = item.wrap;
      t.lineSpacing = item.lineSpacing;
      t.rotation = item.rotation;
      t.clip = item.clip;
      t.clipRect = clipRect;
      t.order = item.order;
      t.shadowOffset = item.shadowOffset;
      t.shadowAlpha = item.shadowAlpha;
      continue;
    }
    UiQuad& q = frame.ui.emplace_back();
    q.rect = rect;
    // An item with no texture gets id 0 and shows as a plain area in its colour.
    q.texture = TextureId(SpriteTexture(item));
    q.uv = {item.uv.x, item.uv.y, item.uv.w, item.uv.h};
    q.color = ToVec4(item.color);
    // Copied by number, which relies on both enums listing their values in the same order; see the
    // asserts near the top.
    q.fill = static_cast<FillMethod>(item.fill);
    q.fillOrigin = static_cast<FillOrigin>(item.fillOrigin);
    q.fillAmount = item.fillAmount;
    q.fillClockwise = item.fillClockwise;
    q.rotation = item.rotation;
    q.clip = item.clip;
    q.clipRect = clipRect;
    q.order = item.order;
    q.cornerRadius = item.cornerRadius;
    q.gloss = item.gloss;
  }
}

}  // namespace fw::render
