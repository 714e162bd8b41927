/*
 * Keeps the picture as either a set asset or a name resolved on demand; the asset wins while both
 * exist. Setting a different name drops the asset, and setting an asset takes over its name.
 * sprite() does the lookup and caches its outcome for the current name.
 */
#include "engine/ui/UiSprite.h"

#include <algorithm>
#include <cmath>

namespace fw {

FW_REGISTER_COMPONENT(UiSprite)

void UiSprite::Describe(TypeBuilder<UiSprite>& t) {
  t.Field("spriteName", &UiSprite::spriteName_)
      .Field("sprite", &UiSprite::sprite_)
      .Field("texture", &UiSprite::texture)
      .Field("type", &UiSprite::type)
      .Field("fillDirection", &UiSprite::fillDirection)
      .Field("fillAmount", &UiSprite::fillAmount_)
      .Field("invert", &UiSprite::invert)
      .Field("cornerRadius", &UiSprite::cornerRadius)
      .Method("SetFillAmount", &UiSprite::SetFillAmount)
      .Method("SetSpriteName", &UiSprite::SetSpriteName);
}

float UiSprite::fillAmount() const {
  // Loaded data bypasses SetFillAmount, so the range is enforced here too; the negated test also
  // turns NaN into 0.
  if (!(fillAmount_ > 0.0f)) return 0.0f;
  return std::min(fillAmount_, 1.0f);
}

void UiSprite::SetFillAmount(float value) { fillAmount_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

void UiSprite::SetSpriteName(const std::string& name) {
  if (sprite_ && sprite_->name == name) return;
  spriteName_ = name;
  sprite_ = {};
}

void UiSprite::SetSprite(const Asset<Sprite>& sprite) {
  sprite_ = sprite;
  spriteName_ = sprite ? sprite->name : std::string();
}

const Sprite* UiSprite::sprite() const {
  if (sprite_) return sprite_.get();
  if (spriteName_.empty()) return nullptr;
  // A failed lookup is cached too, so a missing sprite isn't searched for again until the name
  // changes.
  if (!looked_ || foundFor_ != spriteName_) {
    found_ = Sprite::Find(spriteName_);
    foundFor_ = spriteName_;
    looked_ = true;
  }
  return found_.get();
}

}  // namespace fw
