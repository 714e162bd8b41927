// Fuzzes the JSON asset files read through Resources: models (data/models), materials
// (data/materials), sprites (data/sprites) and collision meshes (data/meshes). Byte 0 picks the
// kind; the rest is the file. A scratch assets folder holds the file and a 4x4 texture
// ("textures/t") for materials and sprites to name. Any file must be refused with a message naming
// it, or give an asset its users can rely on: consistent meshes with finite corners, finite
// colours, offsets and sprite rectangles, and texture coordinates that are finite.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Model.h"
#include "engine/gfx/Png.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/physics/CollisionMesh.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Fail(const std::string& what) { fuzz::Fail("fuzz_assets", what); }

bool Finite(const fw::Color& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }
bool Finite(const fw::Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(const fw::Vec4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }

// Loads "<folder>/fuzz" of kind T; refusals must name the file.
template <class T>
fw::Asset<T> LoadFresh(const char* folder) {
  fw::Resources::ClearCache();
  std::string error;
  fw::Asset<T> asset = fw::Resources::Load<T>(std::string(folder) + "/fuzz", &error);
  if (!asset && error.find("fuzz.json") == std::string::npos) Fail("a refused file is not named: " + error);
  return asset;
}

const char* const kFolders[] = {"models", "materials", "sprites", "meshes"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fw::Log::SetConsoleLevel(fw::LogLevel::Error);
  fw::Model::RegisterLoader();
  fw::Material::RegisterLoader();
  fw::Sprite::RegisterLoader();
  fw::Texture::RegisterLoader();
  fw::CollisionMesh::RegisterLoader();
  const std::filesystem::path& root = fuzz::ScratchFolder("assets");
  std::vector<uint8_t> png;
  std::string error;
  if (!fw::Png::Encode(4, 4, std::vector<uint8_t>(4 * 4 * 4, 200), png, &error)) Fail("cannot make the test texture");
  fuzz::WriteFile(root / "textures" / "t.png", png.data(), png.size());
  fw::Resources::SetRoot(root);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned kind = data[0] % 4;
  fuzz::WriteFile(fuzz::ScratchRoot() / kFolders[kind] / "fuzz.json", data + 1, size - 1);
  switch (kind) {
    case 0:
      if (auto model = LoadFresh<fw::Model>("models")) {
        if (!model->Validate().empty()) Fail("a loaded model is inconsistent: " + model->Validate());
        for (const fw::Vec3& p : model->positions)
          if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) Fail("a model corner is not finite");
        for (const fw::Vec2& uv : model->uvs)
          if (!Finite(uv)) Fail("a model texture coordinate is not finite");
      }
      break;
    case 1:
      if (auto material = LoadFresh<fw::Material>("materials")) {
        if (!Finite(material->color) || !Finite(material->emissionColor)) Fail("a material colour is not finite");
        if (!Finite(material->mainTextureOffset) || !Finite(material->mainTextureScale))
          Fail("a material texture offset or scale is not finite");
      }
      break;
    case 2:
      if (auto sprite = LoadFresh<fw::Sprite>("sprites")) {
        if (!Finite(sprite->color) || !Finite(sprite->rect)) Fail("a sprite colour or rectangle is not finite");
        if (!Finite(sprite->UvRect()) || !Finite(sprite->size())) Fail("a sprite's texture rectangle is not finite");
      }
      break;
    default:
      if (auto mesh = LoadFresh<fw::CollisionMesh>("meshes")) {
        if (!mesh->Validate().empty()) Fail("a loaded mesh is inconsistent: " + mesh->Validate());
        for (int t = 0; t < mesh->triangleCount(); ++t) {
          const fw::Vec3 weights(1.0f / 3.0f);
          if (!Finite(mesh->TextureCoord(t, weights))) Fail("a mesh texture coordinate is not finite");
        }
      }
      break;
  }
  return 0;
}
