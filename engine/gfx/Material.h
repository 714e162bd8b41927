// How a surface looks: colour, main texture with its offset and scale, emission, and a few flags.
// Shared materials are assets (data/materials/<name>.json, loaded by `Resources::Load<Material>(
// "materials/enemy")`): changing one changes every renderer that uses it, as the game's skins do
// with the shared enemy and sky materials. A renderer's own copy comes from MeshRenderer::material().
//
//   {"name": "Enemy", "color": "#d04040", "mainTexture": "textures/enemy",
//    "mainTextureOffset": [0.25, 0], "mainTextureScale": [1, 1], "emissionColor": [0, 0, 0],
//    "unlit": false, "transparent": false, "wave": 0}
//
// Properties by shader name follow the common engines: "_Color", "_MainTex" (texture, offset and
// scale) and "_EmissionColor" are the fields above; any other name is kept in this material's
// property tables, which renderers ignore.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/gfx/Texture.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

// How particles and trails combine with what is behind them.
enum class BlendMode : std::uint8_t { Alpha, Additive };

class Material {
 public:
  std::string name;
  Color color = Color::White();
  Asset<Texture> mainTexture;
  Vec2 mainTextureOffset{0, 0};  // uv' = uv * scale + offset
  Vec2 mainTextureScale{1, 1};
  Color emissionColor = Color::Black();  // added after lighting; alpha unused
  bool unlit = false;
  bool transparent = false;  // blended even at full alpha
  // Cloth: the surface ripples along z in model space, more towards the far edge (u = 1) than at
  // the fastened one (u = 0); the largest swing in model units (0: still).
  float wave = 0;

  void SetColor(const std::string& property, const Color& value);
  Color GetColor(const std::string& property) const;  // white when unknown
  void SetTexture(const std::string& property, const Asset<Texture>& value);
  Asset<Texture> GetTexture(const std::string& property) const;  // none when unknown
  void SetTextureOffset(const std::string& property, const Vec2& value);
  Vec2 GetTextureOffset(const std::string& property) const;
  void SetTextureScale(const std::string& property, const Vec2& value);
  Vec2 GetTextureScale(const std::string& property) const;
  void SetFloat(const std::string& property, float value);
  float GetFloat(const std::string& property) const;  // 0 when unknown
  bool HasProperty(const std::string& property) const;

  // Every property of `other` (colours, textures with offsets and scales, floats, flags); this
  // material keeps its own name.
  void CopyPropertiesFrom(const Material& other);
  // A copy named "<name> (Instance)".
  std::shared_ptr<Material> Clone() const;

  static void RegisterLoader();
  static void DescribeRecord(TypeBuilder<Material>& t);

 private:
  struct TextureSlot {
    Asset<Texture> texture;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
  };
  std::map<std::string, Color> colors_;
  std::map<std::string, TextureSlot> textures_;
  std::map<std::string, float> floats_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace fw

FW_ENUM_NAMES(fw::BlendMode, "Alpha", "Additive")
