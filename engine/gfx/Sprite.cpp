/*
 * Describes a picture as a texture plus an optional pixel region, and turns that region into
 * texture coordinates and a size. The loader accepts either an image, which becomes a sprite of
 * the whole texture, or a JSON record, and it rejects regions that reach outside the texture.
 */
#include "engine/gfx/Sprite.h"

#include <algorithm>

#include "engine/gfx/AssetFile.h"

namespace fw {
namespace {

[[maybe_unused]] const bool kLoaderRegistered = (Sprite::RegisterLoader(), true);

// The rect holds x, y, width and height; without a positive width and height it counts as unset,
// and the whole texture is used.
bool HasRegion(const Vec4& r) { return r.z > 0 && r.w > 0; }

}  // namespace

void Sprite::DescribeRecord(TypeBuilder<Sprite>& t) {
  t.Field("name", &Sprite::name)
      .Field("texture", &Sprite::texture)
      .Field("rect", &Sprite::rect)
      .Field("color", &Sprite::color);
}

// Returns two corners, not a corner and a size: rect (32, 0, 32, 64) on a 128 x 64 texture gives
// (0.25, 0, 0.5, 1).
Vec4 Sprite::UvRect() const {
  if (!texture || texture->width() == 0 || texture->height() == 0 || !HasRegion(rect)) return {0, 0, 1, 1};
  const float w = static_cast<float>(texture->width());
  const float h = static_cast<float>(texture->height());
  return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

Vec2 Sprite::size() const {
  if (!texture) return {0, 0};
  if (HasRegion(rect)) return {rect.z, rect.w};
  return {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

Asset<Sprite> Sprite::Find(const std::string& spriteName) {
  if (spriteName.empty()) return {};
  return Resources::Load<Sprite>("sprites/" + spriteName);
}

void Sprite::RegisterLoader() {
  Resources::RegisterLoader<Sprite>({".json", ".png"}, [](const std::filesystem::path& file, std::string* error) {
    auto sprite = std::make_shared<Sprite>();
    if (file.extension() == ".png") {
      std::shared_ptr<Texture> texture = Texture::FromFile(file, error);
      if (!texture) return std::shared_ptr<Sprite>();
      sprite->texture = Asset<Texture>(texture, file.stem().string());
    } else if (!AssetFile::LoadRecord(file, *sprite, error)) {
      return std::shared_ptr<Sprite>();
    }
    // A name given in the record wins over the file name.
    if (sprite->name.empty()) sprite->name = file.stem().string();
    if (sprite->texture && HasRegion(sprite->rect)) {
      const Vec4& r = sprite->rect;
      if (r.x < 0 || r.y < 0 || r.x + r.z > static_cast<float>(sprite->texture->width()) ||
          r.y + r.w > static_cast<float>(sprite->texture->height())) {
        if (error)
          *error = "sprite rect lies outside its " + std::to_string(sprite->texture->width()) + "x" +
                   std::to_string(sprite->texture->height()) + " texture";
        return std::shared_ptr<Sprite>();
      }
    }
    return sprite;
  });
}

}  // namespace fw
