/*
 * Carries an item between locked and unlocked and keeps the stored keys, the lock display and the
 * labels in step. InitLockItem reads the unlock key and then goes through Lock, Grant or a plain
 * display update. ShowLockDialog hands the item to the wallet, while Buy takes the payment and
 * ends in Unlock. Unlock either counts one video down or reaches Grant, the one place here that
 * stores the item as unlocked and raises the static event. With useGlobalLock the lock display
 * belongs to the wallet, otherwise to the item's own objects.
 */
#include "game/economy/LockItem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsEventer.h"
#include "game/shell/Widgets.h"

namespace fw::game {
namespace {
// The event is static and outlives any one engine, so it is emptied on reset; otherwise handlers
// from an earlier run would stay subscribed in the next.
const bool kReset = (Engine::RegisterStaticReset([] { LockItem::OnLockItemUnlock.Clear(); }), true);
}

void LockItem::Describe(TypeBuilder<LockItem>& t) {
  t.Field("typeLock", &LockItem::typeLock)
      .Field("lockOnStart", &LockItem::lockOnStart)
      .Field("available", &LockItem::available)
      .Field("useGlobalLock", &LockItem::useGlobalLock)
      .Field("itemIndex", &LockItem::itemIndex)
      .Field("localLockUI", &LockItem::localLockUI)
      .Field("activeSelection", &LockItem::activeSelection)
      .Field("RVC", &LockItem::RVC)
      .Field("isInitialized", &LockItem::isInitialized)
      .Field("priceLabel", &LockItem::priceLabel)
      .Field("price", &LockItem::price)
      .Field("iconTypeLock", &LockItem::iconTypeLock)
      .Field("iconType_Simple", &LockItem::iconType_Simple)
      .Field("iconType_Lock", &LockItem::iconType_Lock)
      .Field("categoryName", &LockItem::categoryName)
      .Field("currentCountAds", &LockItem::currentCountAds)
      .Field("startCountAds", &LockItem::startCountAds)
      .Field("currentCountAdsLabelUI", &LockItem::currentCountAdsLabelUI)
      .Method("InitLockItem", &LockItem::InitLockItem)
      .Method("ShowLockDialog", &LockItem::ShowLockDialog)
      .Method("Buy", &LockItem::Buy)
      .Method("Unlock", &LockItem::Unlock)
      .Method("Lock", &LockItem::Lock)
      .Method("UpdateLockUI", &LockItem::UpdateLockUI)
      .Method("UpdateCountAdsLabel", &LockItem::UpdateCountAdsLabel)
      .Method("CreateAnalitycsEvent", &LockItem::CreateAnalitycsEvent);
}
FW_REGISTER_COMPONENT(LockItem)

std::string LockItem::UnlockKey(int index) { return Prefs::Key("lockitem_", index); }

std::string LockItem::CountAdsKey(int index) { return Prefs::Key("lockitem_", index) + "_CountAds"; }

void LockItem::OnEnable() {
  InitLockItem();
  // The member pointer is virtual: a variant's own InitLockItem runs.
  if (useGlobalLock) AdsManager::OnRewardedVideoShown.Add(this, &LockItem::InitLockItem);
}

void LockItem::OnDisable() {
  if (RewardedVideoController* wallet = RVC.Get()) {
    wallet->CloseLockUI(typeLock);
    wallet->ClearLockItem();
  }
  if (useGlobalLock) AdsManager::OnRewardedVideoShown.Remove(this, &LockItem::InitLockItem);
}

void LockItem::InitLockItem() {
  RVC = RewardedVideoController::Instance;
  available = Prefs::GetInt(UnlockKey(itemIndex), 0) == 1;
  if (!isInitialized) {
    // The first call (normally the wallet's registry) only marks the item.
    isInitialized = true;
  } else {
    // UpdateLockUI passes the wallet only the lock type and a flag, not the item, so the wallet is
    // given this item before any of the branches below update the display.
    if (useGlobalLock && RVC) RVC->SetLockItem(this);
    if (lockOnStart && !available) {
      Lock();
    } else if (available) {
      // Already unlocked: show it so. Unlocking it again would count its videos further down and
      // report "Unlock Skin" again at every initialisation.
      AdsManager::OnRewardedVideoShown.Remove(this, &LockItem::Unlock);
      UpdateLockUI(true);
    } else {
      // An item without lockOnStart starts unlocked. Unlock() would count a Simple item's videos
      // down instead, spending one at every initialisation (and every completed video re-runs it).
      Grant();
    }
  }

  if (typeLock == TypeOfLock::Shop) {
    widgets::SetParentActive(currentCountAdsLabelUI, false);
    widgets::SetParentActive(priceLabel, true);
    widgets::SetText(priceLabel, std::to_string(price));
  } else {
    widgets::SetParentActive(currentCountAdsLabelUI, true);
    widgets::SetParentActive(priceLabel, false);
    // Has to follow the line that shows the label's parent: with no videos left to watch, this
    // call hides that parent again.
    UpdateCountAdsLabel();
  }
  if (widgets::Present(iconTypeLock))
    widgets::SetSprite(iconTypeLock, typeLock == TypeOfLock::Simple ? iconType_Simple : iconType_Lock);
}

// A Simple item needs one call per video: with startCountAds at 3 the first two calls store 2 and
// 1 and return, and the third stores 0 and grants the item. Any other type is granted on the first
// call.
void LockItem::Unlock() {
  if (typeLock == TypeOfLock::Simple) {
    currentCountAds -= 1;
    // Stored before the label update, because UpdateCountAdsLabel reads currentCountAds back from
    // this key and would otherwise undo the decrement.
    Prefs::SetInt(CountAdsKey(itemIndex), currentCountAds);
    // The label follows the count down to 0, where it hides.
    UpdateCountAdsLabel();
    if (currentCountAds >= 1) return;
  }
  Grant();
}

void LockItem::Grant() {
  available = true;
  // Written before the event is raised, so a listener that reads the key already finds the item
  // unlocked.
  Prefs::SetInt(UnlockKey(itemIndex), 1);
  UpdateLockUI(true);
  AdsManager::OnRewardedVideoShown.Remove(this, &LockItem::Unlock);
  if (OnLockItemUnlock.HasSubscribers()) {
    OnLockItemUnlock.Invoke();
    AnalyticsEventer::AddLog("Unlock Skin", {{"index", std::to_string(itemIndex)}});
  }
}

// Only the unlock key is reset; the stored video count stays as it is.
void LockItem::Lock() {
  available = false;
  Prefs::SetInt(UnlockKey(itemIndex), 0);
  UpdateLockUI(false);
}

// The flag is true for unlocked. A local item shows localLockUI while locked and activeSelection
// while unlocked; activeSelection may be left unset, but without localLockUI neither is touched.
void LockItem::UpdateLockUI(bool flag) {
  if (useGlobalLock) {
    if (RewardedVideoController* wallet = RVC.Get()) wallet->UpdateLockUI(typeLock, flag);
    return;
  }
  if (!localLockUI) {
    Log::Warning("Item's local LockUI not found!");
    return;
  }
  localLockUI->SetActive(!flag);
  if (activeSelection) activeSelection->SetActive(flag);
}

void LockItem::UpdateCountAdsLabel() {
  // The stored count is read even without a label: Unlock counts down from it.
  currentCountAds = Prefs::GetInt(CountAdsKey(itemIndex), startCountAds);
  if (!widgets::Present(currentCountAdsLabelUI)) return;
  if (currentCountAds >= 1) {
    widgets::SetParentActive(currentCountAdsLabelUI, true);
    widgets::SetText(currentCountAdsLabelUI, std::to_string(currentCountAds));
  } else {
    widgets::SetParentActive(currentCountAdsLabelUI, false);
  }
}

void LockItem::ShowLockDialog() {
  RewardedVideoController* wallet = RVC.Get();
  if (!wallet) return;
  // The wallet must know the item before its dialog opens, since the show calls carry no item.
  wallet->SetLockItem(this);
  if (typeLock == TypeOfLock::Simple) {
    wallet->ShowSimpleLockDialog();
  } else {
    wallet->ShowShopLockDialog();
  }
}

// Nothing is charged or unlocked without a wallet or when CanBuy refuses the price. The price is
// passed as a negative amount, and for a Shop item the Unlock that follows grants it at once.
void LockItem::Buy() {
  RewardedVideoController* wallet = RVC.Get();
  if (!wallet || !wallet->CanBuy(price)) return;
  wallet->AddCurrency(-price, true);
  Unlock();
}

}  // namespace fw::game
