/*
 * Loads and stores one item's bought state and answers taps on it. Init has to run before Unlock
 * or OnClick, because the stored key and the skin passed to SkinManager both come from `index`.
 */
#include "game/rewards/ShopItem.h"

#include "engine/prefs/Prefs.h"
#include "game/rewards/RewardsServices.h"
#include "game/rewards/SkinManager.h"

namespace fw::game {

void ShopItem::Describe(TypeBuilder<ShopItem>& t) {
  t.Field("index", &ShopItem::index)
      .Field("isBought", &ShopItem::isBought)
      .Field("lockItem", &ShopItem::lockItem)
      .Field("icon", &ShopItem::icon)
      .Method("Init", &ShopItem::Init)
      .Method("Unlock", &ShopItem::Unlock)
      .Method("OnClick", &ShopItem::OnClick);
}
FW_REGISTER_COMPONENT(ShopItem)

std::string ShopItem::CategoryKey(int i) { return Prefs::Key("Category", i); }

void ShopItem::Init(int i) {
  index = i;
  isBought = i == 0 || Prefs::GetInt(CategoryKey(i), 0) > 0;
  // Brings the lock item in line with the stored state, and writes the key for item 0, which is
  // bought by position alone.
  if (isBought) Unlock();
}

void ShopItem::Unlock() {
  isBought = true;
  Prefs::SetInt(CategoryKey(index), 1);
  if (LockItem* lock = lockItem) lock->Unlock();
}

bool ShopItem::IsOwned() const {
  if (isBought) return true;
  const LockItem* lock = lockItem;
  // A win is only read here; `isBought` changes when Unlock runs.
  return lock && Prefs::GetInt(LockItem::UnlockKey(lock->itemIndex), 0) == 1;
}

void ShopItem::OnClick() {
  if (!IsOwned()) {
    rewards::PlaySound(rewards::Sound::Not);
    return;
  }
  if (SkinManager* skins = SkinManager::Instance) skins->SetPlayer(index);
}

}  // namespace fw::game
