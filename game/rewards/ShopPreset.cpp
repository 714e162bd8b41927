/*
 * Registers the component and its three lists of names, without behaviour of its own.
 */
#include "game/rewards/ShopPreset.h"

namespace fw::game {

void ShopPreset::Describe(TypeBuilder<ShopPreset>& t) {
  t.Field("shopContur", &ShopPreset::shopContur).Field("shopOriginal", &ShopPreset::shopOriginal).Field("shopFon", &ShopPreset::shopFon);
}
FW_REGISTER_COMPONENT(ShopPreset)

}  // namespace fw::game
