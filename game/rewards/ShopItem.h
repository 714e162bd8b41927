// One skin (or one offered item) of the skins shop: its position, whether it is bought (stored as
// "Category" + position; item 0 is always bought), its lock item (the lock look, and the key a loot
// box writes when it gives this skin) and the sprite that shows it.
//
// Tapping an item chooses it as the player's skin only when the player owns it: bought in the shop,
// or won (its lock item's key is 1). A tap on a locked item is refused with the "not" sound.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/UiSprite.h"
#include "game/economy/LockItem.h"

namespace fw::game {

class ShopItem : public Component {
 public:
  FW_COMPONENT(ShopItem)

  int index = 0;
  bool isBought = false;
  Ref<LockItem> lockItem;
  Ref<UiSprite> icon;

  static std::string CategoryKey(int i);

  void Init(int i);
  void Unlock();
  void OnClick();
  // Bought, or won from a chest or loot box (its lock item's key holds 1).
  bool IsOwned() const;

  static void Describe(TypeBuilder<ShopItem>& t);
};

}  // namespace fw::game
