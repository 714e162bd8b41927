// A named picture for UI widgets and sprite renderers: a region of a texture (one picture of an
// atlas, or the whole texture), or a plain colour when it has no texture.
//
// Assets: `Resources::Load<Sprite>("sprites/coin")` reads data/sprites/coin.json
//   {"texture": "textures/ui_atlas", "rect": [0, 64, 64, 64], "color": "#ffffff"}
// (rect in pixels from the texture's bottom-left corner; omitted or empty = the whole texture), or a
// PNG file data/sprites/coin.png, which becomes a sprite of its whole image.
// UI widgets name sprites without the folder: Sprite::Find("coin").
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/gfx/Texture.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class Sprite {
 public:
  std::string name;
  Asset<Texture> texture;  // none: a plain-colour sprite
  Vec4 rect{0, 0, 0, 0};   // x, y, width, height in pixels from the bottom-left; empty = whole texture
  Color color = Color::White();

  // The region as texture coordinates (u0, v0, u1, v1) with v up; (0, 0, 1, 1) without a texture.
  Vec4 UvRect() const;
  // The region's size in pixels; (0, 0) for a plain-colour sprite.
  Vec2 size() const;

  // The sprite "sprites/<name>", or an empty asset when there is none (no log: widgets ask every
  // frame and a plain quad in the widget's colour is the fallback).
  static Asset<Sprite> Find(const std::string& spriteName);
  static void RegisterLoader();

  static void DescribeRecord(TypeBuilder<Sprite>& t);
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace fw
