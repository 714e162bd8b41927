/*
 * Stores a surface's settings and gives access to them by shader property name. The names that
 * stand for a field go straight to that field, and other names go to per-type tables whose entries
 * appear on first write. Reads use find and fall back to a default, so asking for an unknown name
 * never adds it. A loader registered during static initialisation turns JSON files into shared
 * materials.
 */
#include "engine/gfx/Material.h"

#include "engine/gfx/AssetFile.h"

namespace fw {
namespace {

// The comma expression runs RegisterLoader during static initialisation and yields true to
// initialise the constant.
[[maybe_unused]] const bool kLoaderRegistered = (Material::RegisterLoader(), true);

constexpr const char* kColor = "_Color";
constexpr const char* kMainTex = "_MainTex";
constexpr const char* kEmission = "_EmissionColor";

}  // namespace

void Material::DescribeRecord(TypeBuilder<Material>& t) {
  t.Field("name", &Material::name)
      .Field("color", &Material::color)
      .Field("mainTexture", &Material::mainTexture)
      .Field("mainTextureOffset", &Material::mainTextureOffset)
      .Field("mainTextureScale", &Material::mainTextureScale)
      .Field("emissionColor", &Material::emissionColor)
      .Field("unlit", &Material::unlit)
      .Field("transparent", &Material::transparent)
      .Field("wave", &Material::wave);
}

void Material::SetColor(const std::string& property, const Color& value) {
  if (property == kColor) color = value;
  else if (property == kEmission) emissionColor = value;
  else colors_[property] = value;
}

Color Material::GetColor(const std::string& property) const {
  if (property == kColor) return color;
  if (property == kEmission) return emissionColor;
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::White() : it->second;
}

void Material::SetTexture(const std::string& property, const Asset<Texture>& value) {
  if (property == kMainTex) mainTexture = value;
  else textures_[property].texture = value;
}

Asset<Texture> Material::GetTexture(const std::string& property) const {
  if (property == kMainTex) return mainTexture;
  auto it = textures_.find(property);
  return it == textures_.end() ? Asset<Texture>() : it->second.texture;
}

// Creates the slot when the name is new, so an offset set before its texture leaves a slot with no
// texture and scale (1, 1); a later SetTexture fills in the texture and keeps the offset.
void Material::SetTextureOffset(const std::string& property, const Vec2& value) {
  if (property == kMainTex) mainTextureOffset = value;
  else textures_[property].offset = value;
}

Vec2 Material::GetTextureOffset(const std::string& property) const {
  if (property == kMainTex) return mainTextureOffset;
  auto it = textures_.find(property);
  return it == textures_.end() ? Vec2(0, 0) : it->second.offset;
}

void Material::SetTextureScale(const std::string& property, const Vec2& value) {
  if (property == kMainTex) mainTextureScale = value;
  else textures_[property].scale = value;
}

Vec2 Material::GetTextureScale(const std::string& property) const {
  if (property == kMainTex) return mainTextureScale;
  auto it = textures_.find(property);
  return it == textures_.end() ? Vec2(1, 1) : it->second.scale;
}

// Floats have no field behind them: even "_Color" lands in the table here and leaves the colour
// unchanged.
void Material::SetFloat(const std::string& property, float value) { floats_[property] = value; }

float Material::GetFloat(const std::string& property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

// The built-in names are true for every material; other names become true once a setter has stored
// them.
bool Material::HasProperty(const std::string& property) const {
  return property == kColor || property == kMainTex || property == kEmission || colors_.count(property) ||
         textures_.count(property) || floats_.count(property);
}

void Material::CopyPropertiesFrom(const Material& other) {
  if (&other == this) return;
  // The assignment overwrites the name along with the property tables, so the name is set aside
  // first and put back after.
  std::string keep = std::move(name);
  *this = other;
  name = std::move(keep);
}

std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>(*this);
  copy->name = name + " (Instance)";
  return copy;
}

void Material::RegisterLoader() {
  Resources::RegisterLoader<Material>({".json"}, [](const std::filesystem::path& file, std::string* error) {
    auto material = std::make_shared<Material>();
    if (!AssetFile::LoadRecord(file, *material, error)) return std::shared_ptr<Material>();
    // A file that gives no name takes its file name: enemy.json becomes "enemy".
    if (material->name.empty()) material->name = file.stem().string();
    return material;
  });
}

}  // namespace fw
