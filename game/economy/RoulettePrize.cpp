/*
 * Holds one sector's prize data and pushes it to the widgets. ItemInit copies the values in and
 * then calls Show, which also runs at creation with whatever the fields hold by then.
 */
#include "game/economy/RoulettePrize.h"

#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void RoulettePrize::Describe(TypeBuilder<RoulettePrize>& t) {
  t.Field("type", &RoulettePrize::type)
      .Field("chance", &RoulettePrize::chance)
      .Field("angle", &RoulettePrize::angle)
      .Field("sound", &RoulettePrize::sound)
      .Field("sprite", &RoulettePrize::sprite)
      .Field("portrait", &RoulettePrize::portrait)
      .Field("num", &RoulettePrize::num)
      .Field("text", &RoulettePrize::text);
}
FW_REGISTER_COMPONENT(RoulettePrize)

void RoulettePrize::ItemInit(RewardManager::RewardType prizeType, int prizeChance, float prizeAngle,
                             const std::string& prizeSprite, int prizeNum, const Asset<AudioClip>& prizeSound) {
  type = prizeType;
  chance = prizeChance;
  angle = prizeAngle;
  sprite = prizeSprite;
  num = prizeNum;
  sound = prizeSound;
  Show();
}

void RoulettePrize::Show() {
  widgets::SetText(text, std::to_string(num));
  // An empty sprite name leaves the portrait as it was, while the quantity text is rewritten on
  // each call.
  if (!sprite.empty()) widgets::SetSprite(portrait, sprite);
}

}  // namespace fw::game
