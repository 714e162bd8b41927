// A picture widget: a sprite named in the data (spriteName, looked up as "sprites/<name>"), a
// sprite asset, or a whole texture, tinted by the widget's colour. A sprite with no picture found
// draws as a plain quad in its colour.
//
// Filled sprites (type Filled) show only `fillAmount` (0..1, clamped) of themselves:
//   Horizontal  from the left edge (invert: from the right),
//   Vertical    from the bottom edge (invert: from the top),
//   Radial360   clockwise from 12 o'clock (invert: anticlockwise).
// Progress bars, cooldown indicators and loading bars are filled sprites.
//
// Corners: a sprite without a picture draws with the UI style's rounded corners (UiStyle), one
// with a picture square; `cornerRadius` (UI units, 0 square) overrides either.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Resources.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/Widget.h"

namespace fw {

enum class UiSpriteType : std::uint8_t { Simple, Filled };
enum class FillDirection : std::uint8_t { Horizontal, Vertical, Radial360 };

class UiSprite : public Widget {
 public:
  FW_COMPONENT_BASE(UiSprite, Widget)

  UiSpriteType type = UiSpriteType::Simple;
  FillDirection fillDirection = FillDirection::Horizontal;
  bool invert = false;
  Asset<Texture> texture;      // shown whole when no sprite is set
  float cornerRadius = -1.0f;  // below 0: the style's choice

  float fillAmount() const;
  void SetFillAmount(float value);  // clamped to 0..1 (NaN reads as 0)

  const std::string& spriteName() const { return sprite_ ? sprite_->name : spriteName_; }
  // Names a sprite of the data; the asset is looked up on first use.
  void SetSpriteName(const std::string& name);
  // A sprite asset (its name becomes spriteName); an empty asset clears the picture.
  void SetSprite(const Asset<Sprite>& sprite);
  // The sprite shown: the one set, or the one found for spriteName; null for none.
  const Sprite* sprite() const;

  bool draws() const override { return true; }
  static void Describe(TypeBuilder<UiSprite>& t);

 private:
  std::string spriteName_;
  Asset<Sprite> sprite_;         // set explicitly or from spriteName
  mutable Asset<Sprite> found_;  // looked up for spriteName
  mutable std::string foundFor_;
  mutable bool looked_ = false;
  float fillAmount_ = 1.0f;
};

}  // namespace fw

FW_ENUM_NAMES(fw::UiSpriteType, "Simple", "Filled")
FW_ENUM_NAMES(fw::FillDirection, "Horizontal", "Vertical", "Radial360")
