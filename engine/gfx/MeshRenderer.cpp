/*
 * Resolves a mesh name to a built-in shape or a loaded model, and hands out materials either
 * shared or as this renderer's own copies. shape() and model() both go through Refresh(), which
 * drops the cached answer when the public mesh field has changed, so that field can be assigned
 * directly. MaterialAt() compares the pointers in instances_ with the slots to tell an own copy
 * from a shared material.
 */
#include "engine/gfx/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/GfxSystem.h"

namespace fw {

FW_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::mesh, &MeshRenderer::CheckMesh)
      .Field("materials", &MeshRenderer::materials)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows)
      .Field("sortingOrder", &MeshRenderer::sortingOrder);
}

namespace {

// The order must match MeshShape, since ShapeOf casts the index: "cone" at index 6 becomes
// MeshShape::Cone.
constexpr std::array<std::string_view, 9> kShapeNames{"box",  "sphere", "cylinder", "capsule",   "plane",
                                                      "quad", "cone",   "wedge",    "roundedbox"};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // tolower needs a value in the unsigned char range, hence the lambda's parameter types.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

MeshShape ShapeOf(std::string_view name) {
  for (std::size_t i = 0; i < kShapeNames.size(); ++i)
    if (SameIgnoringCase(name, kShapeNames[i])) return static_cast<MeshShape>(i);
  return MeshShape::Model;
}

}  // namespace

void MeshRenderer::MarkDrawn() const { drawnFrame_ = Time::frameCount(); }

bool MeshRenderer::drawnLastFrame() const { return drawnFrame_ >= 0 && drawnFrame_ + 1 >= Time::frameCount(); }

void MeshRenderer::Refresh() const {
  // Renderers are drawn every frame: the name is read again only when it changed.
  if (meshRead_ && cachedMeshName_ == mesh) return;
  // Without this flag an empty mesh name would equal the initially empty cache and be reported as
  // Box, not Model.
  meshRead_ = true;
  cachedMeshName_ = mesh;
  cachedShape_ = ShapeOf(mesh);
  cachedModel_ = {};
  modelLoaded_ = false;
}

MeshShape MeshRenderer::shape() const {
  Refresh();
  return cachedShape_;
}

std::string MeshRenderer::CheckMesh(const std::string& name) {
  if (ShapeOf(name) != MeshShape::Model) return {};
  std::string error;
  if (Resources::Load<Model>(name, &error)) return {};
  std::string shapes;
  for (std::string_view s : kShapeNames) shapes += std::string(shapes.empty() ? "" : ", ") + std::string(s);
  return "unknown mesh \"" + name + "\": not a shape (" + shapes + ") and no model: " + error;
}

Asset<Model> MeshRenderer::model() const {
  Refresh();
  if (cachedShape_ != MeshShape::Model) return {};
  if (!modelLoaded_) {
    // Set before loading, so a failed load is not retried on every call; only a changed mesh name
    // clears it. Refresh() leaves modelWarned_ alone, so a second bad name is not logged.
    modelLoaded_ = true;
    std::string error;
    cachedModel_ = Resources::Load<Model>(mesh, &error);
    if (!cachedModel_ && !modelWarned_) {
      modelWarned_ = true;
      Log::Warning("MeshRenderer on '" + name() + "': " + error);
    }
  }
  return cachedModel_;
}

Material* MeshRenderer::sharedMaterial() const { return materials.empty() ? nullptr : materials[0].get(); }

void MeshRenderer::SetSharedMaterial(const Asset<Material>& m) {
  if (materials.empty()) materials.push_back(m);
  else materials[0] = m;
}

Material* MeshRenderer::material() { return MaterialAt(0); }

Material* MeshRenderer::MaterialAt(int index) {
  if (index < 0 || index >= static_cast<int>(materials.size())) return nullptr;
  const auto i = static_cast<std::size_t>(index);
  if (instances_.size() < materials.size()) instances_.resize(materials.size(), nullptr);
  // A shared material is cloned on the first call; the second call finds the same pointer in
  // instances_ and returns that copy. Assigning another material to the slot breaks the match, so
  // the next call clones again.
  Asset<Material>& slot = materials[i];
  if (!slot) {
    slot = Asset<Material>(std::make_shared<Material>(), "");
  } else if (instances_[i] != slot.get()) {
    slot = Asset<Material>(slot->Clone(), "");
  }
  instances_[i] = slot.get();
  return slot.get();
}

void MeshRenderer::OnEnable() { GfxSystem::Get().Register(this); }
void MeshRenderer::OnDisable() {
  if (GfxSystem* gfx = GfxSystem::Of()) gfx->Unregister(this);
}

}  // namespace fw
