#include "engine/gfx/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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

constexpr std::array<const char*, 6> kShapeNames{"box", "sphere", "cylinder", "capsule", "plane", "quad"};

MeshShape ShapeOf(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (std::size_t i = 0; i < kShapeNames.size(); ++i)
    if (lower == kShapeNames[i]) return static_cast<MeshShape>(i);
  return MeshShape::Model;
}

}  // namespace

MeshShape MeshRenderer::shape() const { return ShapeOf(mesh); }

std::string MeshRenderer::CheckMesh(const std::string& name) {
  if (ShapeOf(name) != MeshShape::Model) return {};
  std::string error;
  if (Resources::Load<Model>(name, &error)) return {};
  std::string shapes;
  for (const char* s : kShapeNames) shapes += std::string(shapes.empty() ? "" : ", ") + s;
  return "unknown mesh \"" + name + "\": not a shape (" + shapes + ") and no model: " + error;
}

Asset<Model> MeshRenderer::model() const {
  if (shape() != MeshShape::Model) return {};
  if (cachedMeshName_ != mesh) {
    cachedMeshName_ = mesh;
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
