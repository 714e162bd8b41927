/*
 * Flattens the graphics components registered with GfxSystem into the plain lists of a GfxFrame.
 * Collect empties the frame, then walks lights, meshes, particles, trails and texts in turn,
 * resolving world positions, tints and textures on the way. Ribbons share one point list and refer
 * to it by first index and count, so that list must stay in step with them. Entries also hold raw
 * pointers to their source objects and own none of them.
 */
#include "engine/gfx/GfxScene.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Model.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/TrailRenderer.h"
#include "engine/gfx/WorldText.h"

namespace fw {
namespace {

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The component's own texture wins over its material's; null when neither has one.
const Texture* TextureOf(const Asset<Texture>& own, const Asset<Material>& material) {
  if (own) return own.get();
  if (material && material->mainTexture) return material->mainTexture.get();
  return nullptr;
}

}  // namespace

void GfxFrame::Clear() {
  lights.clear();
  meshes.clear();
  billboards.clear();
  ribbons.clear();
  ribbonPoints.clear();
  worldTexts.clear();
}

void GfxScene::Collect(GfxFrame& out) {
  out.Clear();
  GfxSystem* gfx = GfxSystem::Of();
  // The frame is already cleared, so without a graphics system the caller gets an empty one, not
  // the last frame's contents.
  if (!gfx) return;

  for (const Light* light : gfx->lights()) {
    GfxLight l;
    l.light = light;
    l.direction = light->direction();
    l.color = light->color;
    l.intensity = light->intensity;
    l.skyColor = light->skyColor;
    l.groundColor = light->groundColor;
    l.fogColor = light->fogColor;
    l.fogDensity = light->fogDensity;
    l.shadows = light->castsShadows();
    l.shadowStrength = light->shadowStrength;
    out.lights.push_back(l);
  }

  for (const MeshRenderer* r : gfx->meshRenderers()) {
    GfxMesh m;
    m.renderer = r;
    m.shape = r->shape();
    if (m.shape == MeshShape::Model) {
      Asset<Model> model = r->model();
      if (!model) continue;  // logged by the renderer component
      m.model = model.get();
    }
    m.world = r->transform()->localToWorldMatrix();
    m.castShadows = r->castShadows;
    m.receiveShadows = r->receiveShadows;
    m.sortingOrder = r->sortingOrder;
    // Slot i draws part i of a model made of parts; a slot past the last part draws the last part
    // again, and every slot of a one-part mesh draws the whole mesh (overlay materials).
    const int parts = m.model ? static_cast<int>(m.model->submeshes.size()) : 0;
    // At least one slot, so a renderer without materials still yields an entry, with a null
    // material.
    const int slots = std::max(1, r->materialCount());
    for (int slot = 0; slot < slots; ++slot) {
      m.slot = slot;
      m.material = slot < r->materialCount() ? r->materials[static_cast<std::size_t>(slot)].get() : nullptr;
      // With 2 parts and 3 materials the slots draw parts 0, 1 and 1; -1 stands for the whole
      // mesh.
      m.submesh = parts > 0 ? std::min(slot, parts - 1) : -1;
      out.meshes.push_back(m);
    }
  }

  for (const ParticleSystem* ps : gfx->particleSystems()) {
    const Texture* texture = TextureOf(ps->texture, ps->material);
    // White leaves the particle's colour unchanged when multiplied in.
    const Color tint = ps->material ? ps->material->color : Color::White();
    for (const ParticleSystem::Particle& p : ps->particles()) {
      GfxBillboard b;
      b.system = ps;
      b.position = ps->WorldPosition(p);
      b.size = ps->SizeOf(p);
      b.rotation = p.rotation;
      b.color = Mul(ps->ColorOf(p), tint);
      b.texture = texture;
      b.blend = ps->blend;
      b.sortingOrder = ps->sortingOrder;
      out.billboards.push_back(b);
    }
  }

  for (const TrailRenderer* t : gfx->trails()) {
    const int first = static_cast<int>(out.ribbonPoints.size());
    const Color tint = t->material ? t->material->color : Color::White();
    for (const TrailRenderer::Point& p : t->points())
      out.ribbonPoints.push_back({t->WorldPosition(p), t->WidthAt(p), Mul(t->ColorAt(p), tint)});
    // The head follows the object between recorded points.
    if (t->emitting && !t->points().empty()) {
      const Vec3 head = t->transform()->position();
      // back() is this trail's own last point, since its list was just found not empty. A head at
      // that same spot is skipped, as it would add a segment of no length.
      if (head != out.ribbonPoints.back().position)
        out.ribbonPoints.push_back({head, t->startWidth, Mul(t->startColor, tint)});
    }
    const int count = static_cast<int>(out.ribbonPoints.size()) - first;
    // A ribbon needs two points. A lone one, such as a single recorded point with the head still
    // on it, is cut off again so that the shared list holds only points some ribbon covers.
    if (count < 2) {
      out.ribbonPoints.resize(static_cast<std::size_t>(first));
      continue;
    }
    out.ribbons.push_back({t, first, count, TextureOf(t->texture, t->material), t->blend});
  }

  for (const WorldText* w : gfx->worldTexts()) {
    if (w->text.empty()) continue;
    out.worldTexts.push_back({w, w->text, w->transform()->position(), w->size, w->color, w->anchor});
  }
}

}  // namespace fw
