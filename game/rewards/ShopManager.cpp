/*
 * Runs the skins shop: its pages, the frame on the chosen skin and the purchase by draw. OnCreate
 * checks the content, and OnStart sorts the offered items into owned and left from their stored
 * state. A draw goes from RandomizeCategory through the GoRandom coroutine to BuyToy, which moves
 * the item from one list to the other. `categoriesLeft`, `categoriesBoughtList`,
 * `categoriesBought` and the price describe the same state, so a change to one needs the others
 * updated and UpdatePrice called.
 */
#include "game/rewards/ShopManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/rewards/RewardsServices.h"
#include "game/shell/UiBehaviours.h"
#include "game/shell/Widgets.h"

namespace fw::game {
namespace {

// The comma expression registers the callback while this constant is initialised, then yields true
// as its value.
const bool kReset = (Engine::RegisterStaticReset([] { ShopManager::Instance = {}; }), true);

// Puts the object at its new parent's origin; if either is missing it stays where it was.
void PlaceUnder(const Ref<GameObject>& object, GameObject* parent) {
  if (!object || !parent) return;
  object->transform()->SetParent(parent->transform(), false);
  object->transform()->localPosition = Vec3(0, 0, 0);
}

}  // namespace

void ShopManager::Describe(TypeBuilder<ShopManager>& t) {
  t.Field("currentSkinGroup", &ShopManager::currentSkinGroup)
      .Field("skinGroups", &ShopManager::skinGroups)
      .Field("dots", &ShopManager::dots)
      .Field("activeSkinSelector", &ShopManager::activeSkinSelector)
      .Field("allSkins", &ShopManager::allSkins)
      .Field("btnBuy", &ShopManager::btnBuy)
      .Field("btnGetIt", &ShopManager::btnGetIt)
      .Field("priceLabel", &ShopManager::priceLabel)
      .Field("block", &ShopManager::block)
      .Field("categoryPrice", &ShopManager::categoryPrice)
      .Field("categoryPrices", &ShopManager::categoryPrices)
      .Field("categoriesBought", &ShopManager::categoriesBought)
      .Field("buySelector", &ShopManager::buySelector)
      .Field("categories", &ShopManager::categories)
      .Field("categoryItems", &ShopManager::categoryItems)
      .Field("categoriesBoughtList", &ShopManager::categoriesBoughtList)
      .Field("categoriesLeft", &ShopManager::categoriesLeft)
      .Field("ci", &ShopManager::ci)
      .Field("lastHops", &ShopManager::lastHops)
      .Field("isDrawing", &ShopManager::isDrawing)
      .Method("RandomizeCategory", &ShopManager::RandomizeCategory)
      .Method("SkinsLeft", &ShopManager::SkinsLeft)
      .Method("SkinsRight", &ShopManager::SkinsRight)
      .Method("SkinsShift", &ShopManager::SkinsShift)
      .Method("TransformSelection", &ShopManager::TransformSelection)
      .Method("UpdatePrice", &ShopManager::UpdatePrice)
      .Method("BuyToy", &ShopManager::BuyToy)
      .Method("SyncOwned", &ShopManager::SyncOwned);
}
FW_REGISTER_COMPONENT(ShopManager)

std::string ShopManager::CheckContent() const {
  // The checks stop at the first problem, so a second one shows up only after the first is mended.
  if (categories.empty()) return "categories (the items offered by the draw) is empty";
  if (allSkins.empty()) return "allSkins is empty";
  for (std::size_t i = 0; i < categories.size(); ++i) {
    const GameObject* o = categories[i];
    if (!o || !o->GetComponent<ShopItem>()) return "categories[" + std::to_string(i) + "] carries no ShopItem";
  }
  for (std::size_t i = 0; i < allSkins.size(); ++i) {
    if (!allSkins[i].Get()) return "allSkins[" + std::to_string(i) + "] is not set";
  }
  // `categoriesBought` runs from 0 to the number of items inclusive, and UpdatePrice looks up a
  // price even when all are owned: 8 items need 9 prices.
  if (categoryPrices.size() < categories.size() + 1)
    return "categoryPrices has " + std::to_string(categoryPrices.size()) + " prices; " + std::to_string(categories.size() + 1) +
           " are needed (one per number of owned items, none to all " + std::to_string(categories.size()) + ")";
  return "";
}

void ShopManager::OnCreate() {
  // Set even when the content is bad, so callers still find the shop; `usable_` is what makes
  // CanDraw and RandomizeCategory refuse.
  Instance = this;
  const std::string problem = CheckContent();
  usable_ = problem.empty();
  if (!usable_) Log::Error("ShopManager on '" + gameObject()->name + "': content error: " + problem + "; the shop sells nothing");
}

void ShopManager::OnDestroy() {
  // If another shop has since taken over `Instance`, its registration must survive this one's
  // destruction.
  if (Instance.Get() == this) Instance = {};
}

ShopItem* ShopManager::ItemOf(const Ref<GameObject>& object) const {
  GameObject* o = object;
  return o ? o->GetComponent<ShopItem>() : nullptr;
}

void ShopManager::OnStart() {
  categoriesBought = 0;
  categoriesLeft = categories;
  categoryItems.assign(categories.size(), {});
  for (std::size_t i = 0; i < categories.size(); ++i) categoryItems[i] = ItemOf(categories[i]);
  categoriesBoughtList = categoryItems;
  for (std::size_t i = 0; i < allSkins.size(); ++i) {
    // The wallet's registry is not used for the shop's lock items: this is their marking call, so
    // the lock look applies from their next initialisation (when the shop is shown).
    if (ShopItem* item = allSkins[i]; item && item->lockItem && !item->lockItem->isInitialized) item->lockItem->InitLockItem();
    if (ShopItem* item = allSkins[i]) item->Init(static_cast<int>(i));
  }
  // Goes backwards so that erasing entry i does not shift those still to visit, and i is still the
  // position in `categories`. With items 0 and 2 of four bought, 2 is erased, then 0, leaving 1
  // and 3 and `categoriesBought` at 2.
  for (int i = static_cast<int>(categoriesLeft.size()) - 1; i >= 0; --i) {
    ci = ItemOf(categoriesLeft[static_cast<std::size_t>(i)]);
    if (!ci) continue;
    // For an item that is also in `allSkins` this replaces the index given above. Such an item
    // needs the same position in both lists, since `index` selects the stored key and the skin.
    ci->Init(i);
    if (ci->isBought) {
      categoriesLeft.erase(categoriesLeft.begin() + i);
      categoriesBought += 1;
    }
  }
  // Has to wait until the loop above has handed out positions. The draw's chance lies in this
  // order: GoRandom itself stops at a slot fixed by the number of items left.
  ListExtensions::Shuffle(categoriesLeft);
  // The list began as a copy of `categoryItems`; walking back keeps j the same item in both while
  // unbought entries are erased.
  for (int j = static_cast<int>(categoriesBoughtList.size()) - 1; j >= 0; --j) {
    const ShopItem* item = categoryItems[static_cast<std::size_t>(j)];
    if (!item || !item->isBought) categoriesBoughtList.erase(categoriesBoughtList.begin() + j);
  }
  SyncOwned();
  // Needed even after SyncOwned, which refreshes the price only when it moved an item.
  UpdatePrice();
}

void ShopManager::UpdatePrice() {
  if (categoriesLeft.empty()) {
    widgets::SetActive(btnBuy, false);
    widgets::SetActive(btnGetIt, false);
  }
  // Outside the price list the old price and label stay. With prices 100, 200 and 300 and one item
  // owned, the next draw costs 200.
  if (!usable_ || categoriesBought < 0 || categoriesBought >= static_cast<int>(categoryPrices.size())) return;
  categoryPrice = categoryPrices[static_cast<std::size_t>(categoriesBought)];
  widgets::SetText(priceLabel, std::to_string(categoryPrice));
}

void ShopManager::SyncOwned() {
  bool changed = false;
  for (int i = static_cast<int>(categoriesLeft.size()) - 1; i >= 0; --i) {
    ShopItem* item = ItemOf(categoriesLeft[static_cast<std::size_t>(i)]);
    if (!item || item->isBought || !item->IsOwned()) continue;
    // Also stores the "Category" key, so the next OnStart finds the item bought without looking at
    // its lock item.
    item->Unlock();
    categoriesLeft.erase(categoriesLeft.begin() + i);
    categoriesBoughtList.push_back(item);
    categoriesBought += 1;
    changed = true;
  }
  if (changed) UpdatePrice();
}

bool ShopManager::CanDraw() const {
  // Does not sync first: a skin just won still counts as left here until SyncOwned has run.
  return usable_ && !isDrawing && !categoriesLeft.empty() && rewards::Money() >= categoryPrice;
}

int ShopManager::OwnedSkins() const {
  int n = 0;
  // Counts over `allSkins`, not the offered `categories`, so the result can differ from
  // `categoriesBought`.
  for (const Ref<ShopItem>& r : allSkins)
    if (const ShopItem* item = r; item && item->IsOwned()) ++n;
  return n;
}

void ShopManager::RandomizeCategory() {
  if (!usable_ || isDrawing) return;
  // Comes before the money check because it can raise `categoryPrice` and empty `categoriesLeft`.
  SyncOwned();
  if (rewards::Money() < categoryPrice) {
    rewards::PlaySound(rewards::Sound::Not);
    return;
  }
  if (categoriesLeft.empty()) return;
  // The charge and `isDrawing` are set in the same call, so a second tap during the hops is turned
  // away before it can pay again.
  rewards::AddCurrency(-categoryPrice);
  isDrawing = true;
  StartRoutine(GoRandom());
}

Routine ShopManager::GoRandom() {
  co_await NextFrame();
  widgets::SetActive(buySelector, true);
  widgets::SetActive(block, true);
  int j = 0;
  int n = 0;
  // Read once for the whole draw: `categoriesLeft` must not shrink until the routine ends, or j
  // could pass its end.
  const int entries = static_cast<int>(categoriesLeft.size());
  // Makes two rounds, capped at 15 hops, and j ends at n modulo entries. With 4 items left that is
  // 8 hops, ending on slot 0; with 10 it is 15 hops, ending on slot 5.
  while (n <= 14 && n < 2 * entries) {
    co_await WaitForSeconds(0.25);
    j += 1;
    if (j >= entries) j = 0;
    PlaceUnder(buySelector, categoriesLeft[static_cast<std::size_t>(j)]);
    n += 1;
  }
  lastHops = n;
  co_await WaitForSeconds(0.5);
  widgets::SetActive(buySelector, false);
  widgets::SetActive(block, false);
  isDrawing = false;
  BuyToy(j);
}

void ShopManager::BuyToy(int index) {
  if (index < 0 || index >= static_cast<int>(categoriesLeft.size())) return;
  // Fetched before the erase below, which shifts the entries. `ci` keeps the item afterwards, and
  // the autoplay bot reads it to find the skin to wear.
  ci = ItemOf(categoriesLeft[static_cast<std::size_t>(index)]);
  if (ci) ci->Unlock();
  categoriesLeft.erase(categoriesLeft.begin() + index);
  ListExtensions::Shuffle(categoriesLeft);
  if (ci) categoriesBoughtList.push_back(ci);
  categoriesBought += 1;
  UpdatePrice();
}

void ShopManager::SkinsLeft() { SkinsShift(-1); }
void ShopManager::SkinsRight() { SkinsShift(1); }

void ShopManager::SkinsShift(int val) {
  if (skinGroups.empty()) return;
  const int pages = static_cast<int>(skinGroups.size());
  // The page may come from scene data, so it is brought into range before it is used as an index.
  currentSkinGroup = std::clamp(currentSkinGroup, 0, pages - 1);
  widgets::SetActive(skinGroups[static_cast<std::size_t>(currentSkinGroup)], false);
  if (currentSkinGroup < static_cast<int>(dots.size())) widgets::SetActive(dots[static_cast<std::size_t>(currentSkinGroup)], false);
  currentSkinGroup += val;
  // Wraps at both ends: with 3 pages, right from page 2 gives 3 and so 0, and left from page 0
  // gives -1 and so 2. A larger step that overshoots also lands on the end page, not a modulo
  // position.
  if (currentSkinGroup < 0) currentSkinGroup = pages - 1;
  if (currentSkinGroup >= pages) currentSkinGroup = 0;
  widgets::SetActive(skinGroups[static_cast<std::size_t>(currentSkinGroup)], true);
  if (currentSkinGroup < static_cast<int>(dots.size())) widgets::SetActive(dots[static_cast<std::size_t>(currentSkinGroup)], true);
}

void ShopManager::TransformSelection(int i) {
  // Called by SkinManager::SetPlayer with the skin index; one without an item leaves the frame in
  // place.
  if (i < 0 || i >= static_cast<int>(allSkins.size())) return;
  if (ShopItem* item = allSkins[static_cast<std::size_t>(i)]) PlaceUnder(activeSkinSelector, item->gameObject());
}

}  // namespace fw::game
