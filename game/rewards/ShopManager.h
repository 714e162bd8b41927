// The skins shop: pages of skin items with a frame on the chosen one, and a purchase by random draw
// among the offered items the player does not own yet, at a price that rises with every item owned
// (categoryPrices[number owned]). The draw takes the money first, then a selector hops over the
// items left (a quarter of a second per hop, at most 15 hops) and the item it stops on is bought.
//
// Ownership is the items' "Category" + position keys; a skin won from a chest or loot box (its lock
// item's key) counts as owned too, so a draw never charges for a skin the player has.
//
// Content: `categories` and `allSkins` must not be empty, every entry of `categories` must carry a
// ShopItem, and categoryPrices needs one price per possible number of owned items (categories + 1).
// Otherwise a content error is logged at creation and no purchase is made (never a read past a list).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/Label.h"
#include "game/rewards/ShopItem.h"

namespace fw::game {

class ShopManager : public Component {
 public:
  FW_COMPONENT(ShopManager)

  static inline Ref<ShopManager> Instance;

  int currentSkinGroup = 0;
  std::vector<Ref<GameObject>> skinGroups;
  std::vector<Ref<GameObject>> dots;
  Ref<GameObject> activeSkinSelector;
  std::vector<Ref<ShopItem>> allSkins;
  Ref<GameObject> btnBuy;
  Ref<GameObject> btnGetIt;
  Ref<Label> priceLabel;
  Ref<GameObject> block;
  int categoryPrice = 100;
  std::vector<int> categoryPrices;
  int categoriesBought = 0;
  Ref<GameObject> buySelector;
  std::vector<Ref<GameObject>> categories;
  std::vector<Ref<ShopItem>> categoryItems;
  std::vector<Ref<ShopItem>> categoriesBoughtList;
  std::vector<Ref<GameObject>> categoriesLeft;
  Ref<ShopItem> ci;

  // The hop count and the stop of the last draw (for the bot and the tests).
  int lastHops = 0;
  bool isDrawing = false;

  void RandomizeCategory();
  void SkinsLeft();
  void SkinsRight();
  void SkinsShift(int val);
  void TransformSelection(int i);
  void UpdatePrice();
  void BuyToy(int index);
  // Moves offered items the player has come to own outside the shop (a loot box) to the owned ones.
  void SyncOwned();

  // True when a draw could start now: content usable, items left, no draw running, money enough.
  bool CanDraw() const;
  // The number of allSkins the player owns.
  int OwnedSkins() const;
  // "" when the shop's lists hold together, else what is wrong (reported at creation).
  std::string CheckContent() const;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<ShopManager>& t);

 private:
  Routine GoRandom();
  ShopItem* ItemOf(const Ref<GameObject>& object) const;
  bool usable_ = true;
};

}  // namespace fw::game
