/*
 * Runs the crystal dialogs and takes payments from the CustomCurrencyData store. Two slots,
 * currentTBI and currentLI, hold the reward button or lock item that a dialog is open for. Filling
 * a slot also subscribes its object to the rewarded-video event and clearing it unsubscribes, so
 * change the two together. A purchase runs from ShowBuyDialog, which checks the price and binds
 * the item, to BuyDialogYes, which pays, unlocks and closes. The store reference is taken in
 * Init_Start; until then nothing counts as affordable.
 */
#include "game/economy/CustomCurrencyController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "game/economy/CustomCurrencyData.h"
#include "game/economy/CustomCurrencyLI.h"
#include "game/economy/CustomCurrencyTBI.h"
#include "game/services/AdsManager.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void CustomCurrencyController::Describe(TypeBuilder<CustomCurrencyController>& t) {
  t.Field("rewardDialogUI", &CustomCurrencyController::rewardDialogUI)
      .Field("rewardRewardLabel", &CustomCurrencyController::rewardRewardLabel)
      .Field("noCrystalsDialogUI", &CustomCurrencyController::noCrystalsDialogUI)
      .Field("buyDialogUI", &CustomCurrencyController::buyDialogUI)
      .Field("buyPriceLabel", &CustomCurrencyController::buyPriceLabel)
      .Field("defaultCurrencyIconSprite", &CustomCurrencyController::defaultCurrencyIconSprite)
      .Field("customCurrencyIconSprite", &CustomCurrencyController::customCurrencyIconSprite)
      .Field("currentLI", &CustomCurrencyController::currentLI)
      .Field("currentTBI", &CustomCurrencyController::currentTBI)
      .Field("ccd", &CustomCurrencyController::ccd)
      .Method("CloseRewardDialog", &CustomCurrencyController::CloseRewardDialog)
      .Method("RewardDialogYes", &CustomCurrencyController::RewardDialogYes)
      .Method("OpenBuyDialog", &CustomCurrencyController::OpenBuyDialog)
      .Method("CloseBuyDialog", &CustomCurrencyController::CloseBuyDialog)
      .Method("BuyDialogYes", &CustomCurrencyController::BuyDialogYes)
      .Method("OpenNoCrystalsDialog", &CustomCurrencyController::OpenNoCrystalsDialog)
      .Method("CloseNoCrystalsDialog", &CustomCurrencyController::CloseNoCrystalsDialog)
      .Method("ClearTimeBasedItem", &CustomCurrencyController::ClearTimeBasedItem)
      .Method("ClearLockItem", &CustomCurrencyController::ClearLockItem)
      .Method("ShowVideoBanner", &CustomCurrencyController::ShowVideoBanner)
      .Method("Init_Awake", &CustomCurrencyController::Init_Awake)
      .Method("Init_Start", &CustomCurrencyController::Init_Start);
}
FW_REGISTER_COMPONENT(CustomCurrencyController)

void CustomCurrencyController::OnCreate() { Instance = this; }

void CustomCurrencyController::OnDestroy() {
  // Only the component that holds the slot may empty it; an older controller destroyed after a
  // newer one woke must leave the newer one reachable.
  if (Instance.Get() == this) Instance = {};
}

void CustomCurrencyController::Init_Start() { ccd = CustomCurrencyData::Instance; }

void CustomCurrencyController::OnEnable() {
  AdsManager::OnRewardedVideoShown.Add(this, &CustomCurrencyController::CloseNoCrystalsDialog);
}

void CustomCurrencyController::OnDisable() {
  AdsManager::OnRewardedVideoShown.Remove(this, &CustomCurrencyController::CloseNoCrystalsDialog);
}

bool CustomCurrencyController::CanBuyForCrystals(int price) const {
  const CustomCurrencyData* store = ccd.Get();
  // The exact amount is enough: with 50 crystals a price of 50 passes and 51 fails. With no store
  // the answer is no.
  return store && store->currentValue >= price;
}

bool CustomCurrencyController::SpinRoulette(int spinPrice) {
  if (!ccd || !CanBuyForCrystals(spinPrice)) return false;
  // A payment is a negative change through the same call that adds crystals, so it is clamped and
  // saved in the same way: 120 crystals and a price of 50 leave 70.
  ccd->AddCustomCurrency(-spinPrice, true);
  return true;
}

void CustomCurrencyController::ShowRewardDialog(CustomCurrencyTBI* customTBI) {
  if (const CustomCurrencyData* store = ccd.Get()) {
    widgets::SetText(rewardRewardLabel, std::to_string(static_cast<int>(store->videoRewardAmount)));
  }
  SetTimeBasedItem(customTBI);
  widgets::SetActive(rewardDialogUI, true);
}

void CustomCurrencyController::SetTimeBasedItem(CustomCurrencyTBI* item) {
  if (!item) return;
  // As designed, the previous item is neither compared with nor unbound.
  currentTBI = item;
  // Subscribed through the base class pointer and method, but OnVideoShown is virtual, so the
  // button's own override runs. ClearTimeBasedItem has to name the same pair to take it off again.
  AdsManager::OnRewardedVideoShown.Add(static_cast<TimeBasedItem*>(item), &TimeBasedItem::OnVideoShown);
}

void CustomCurrencyController::ClearTimeBasedItem() {
  CustomCurrencyTBI* item = currentTBI.Get();
  if (!item) return;
  // This can run while the event is being delivered, because the button's OnVideoShown closes the
  // reward dialog and so ends up here.
  AdsManager::OnRewardedVideoShown.Remove(static_cast<TimeBasedItem*>(item), &TimeBasedItem::OnVideoShown);
  currentTBI = nullptr;
}

void CustomCurrencyController::CloseRewardDialog() {
  ClearTimeBasedItem();
  widgets::SetActive(rewardDialogUI, false);
}

// Accepting pays nothing yet. The bound button pays in OnVideoShown once the video has been shown,
// and that also closes the dialog.
void CustomCurrencyController::RewardDialogYes() { ShowVideoBanner(); }

void CustomCurrencyController::ShowBuyDialog(CustomCurrencyLI* LI) {
  if (!LI) return;
  if (!CanBuyForCrystals(LI->price)) {
    OpenNoCrystalsDialog();
    return;
  }
  widgets::SetText(buyPriceLabel, std::to_string(LI->price));
  // SetLockItem overwrites the slot without unsubscribing, so the previous item has to be cleared
  // first; otherwise it would stay subscribed and unlock on a later video.
  ClearLockItem();
  SetLockItem(LI);
  OpenBuyDialog();
}

void CustomCurrencyController::SetLockItem(CustomCurrencyLI* LI) {
  if (!LI) return;
  currentLI = LI;
  // While the item is bound, a completed rewarded video unlocks it as well, without going through
  // BuyDialogYes.
  AdsManager::OnRewardedVideoShown.Add(static_cast<LockItem*>(LI), &LockItem::Unlock);
}

void CustomCurrencyController::ClearLockItem() {
  CustomCurrencyLI* item = currentLI.Get();
  if (!item) return;
  AdsManager::OnRewardedVideoShown.Remove(static_cast<LockItem*>(item), &LockItem::Unlock);
  currentLI = nullptr;
}

void CustomCurrencyController::BuyDialogYes() {
  CustomCurrencyLI* item = currentLI.Get();
  if (!item) {
    // Only a dialog opened by hand (no item bound) gets here; there is nothing to buy.
    CloseBuyDialog();
    return;
  }
  // The price was tested against the balance in ShowBuyDialog and is not tested again here.
  if (CustomCurrencyData* store = ccd.Get()) store->AddCustomCurrency(-item->price, true);
  item->Unlock();
  CloseBuyDialog();
}

void CustomCurrencyController::CloseBuyDialog() {
  // Unbinds on refusal as well as after a purchase, so a later video cannot unlock an item whose
  // dialog was closed.
  ClearLockItem();
  widgets::SetActive(buyDialogUI, false);
}

void CustomCurrencyController::OpenBuyDialog() { widgets::SetActive(buyDialogUI, true); }
void CustomCurrencyController::OpenNoCrystalsDialog() { widgets::SetActive(noCrystalsDialogUI, true); }
void CustomCurrencyController::CloseNoCrystalsDialog() { widgets::SetActive(noCrystalsDialogUI, false); }

void CustomCurrencyController::ShowVideoBanner() { AdsManager::ShowRewarded(); }

}  // namespace fw::game
