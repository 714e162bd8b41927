/*
 * Keeps the stored money balance, animates the labels that show it, and links reward dialogs and
 * lock items to rewarded videos. Balance changes go through AddCurrency, which saves at once,
 * while OnUpdate moves the displayed number towards the new balance. A reward button or simple
 * lock is bound as the current item and subscribed to the video-shown event, so the dialog methods
 * decide which subscription is still in place when a video starts. OnCreate must record the start
 * amounts before it loads the balance and prices the lock items.
 */
#include "game/economy/RewardedVideoController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/Compat.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/LockItem.h"
#include "game/economy/TimeBasedItem.h"
#include "game/services/AdsManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/Widgets.h"

namespace fw::game {
namespace {

// The comma expression lets a constant's initialiser perform the registration. These members are
// static and outlive any one component, so the reset empties old subscribers and the last time
// text along with the instance.
const bool kReset = (Engine::RegisterStaticReset([] {
                       RewardedVideoController::Instance = {};
                       RewardedVideoController::OnCurrencyChange.Clear();
                       RewardedVideoController::OnRewardedVideoControllerLoad.Clear();
                       RewardedVideoController::OnRewardDialogYes.Clear();
                       RewardedVideoController::secs = 0;
                       RewardedVideoController::mins = 0;
                       RewardedVideoController::hours = 0;
                       RewardedVideoController::result.clear();
                     }),
                     true);

constexpr double kCountingSpeedMin = 100;
// Displayed units per second once the gap reaches kFastCountingGap.
constexpr double kCountingSpeedFast = 10000;
constexpr double kFastCountingGap = 1000;
constexpr int kRewardBonusMax = 200;

// A float truncated towards zero into int range: out-of-range values (and NaN) would otherwise be
// undefined behaviour.
int TruncateToInt(double value) {
  // NaN must be tested first: it compares false with both limits and would reach the cast.
  // Ordinary values lose their fraction, so 12.9 gives 12 and -12.9 gives -12.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Formats a multiplier for its label; a null end pointer from ShortestChars gives an empty string.
std::string ShortestDecimal(float value) {
  char text[32];
  char* end = ShortestChars(text, text + sizeof text, value);
  return end ? std::string(text, end) : std::string();
}

// "{0:0}" / "{1:00}": at least one / two digits, a minus sign in front of negative values.
std::string Digits(int value, int width) {
  char text[16];
  // The sign is written apart from the padding so that width counts digits only: 5 at width 2
  // gives "05" and -5 gives "-05".
  std::snprintf(text, sizeof text, value < 0 ? "-%0*d" : "%0*d", width, value < 0 ? -value : value);
  return text;
}

}  // namespace

// Registers fields and methods under string names. The strings are separate from the C++
// identifiers, so renaming a member does not rename its registered entry.
void RewardedVideoController::Describe(TypeBuilder<RewardedVideoController>& t) {
  t.Field("debug", &RewardedVideoController::debug)
      .Field("noLockItems", &RewardedVideoController::noLockItems)
      .Field("currentLockItem", &RewardedVideoController::currentLockItem)
      .Field("lockItems", &RewardedVideoController::lockItems)
      .Field("autogenerateShopPrices", &RewardedVideoController::autogenerateShopPrices)
      .Field("useCustomCurrency", &RewardedVideoController::useCustomCurrency)
      .Field("currency", &RewardedVideoController::currency)
      .Field("dontUseMultipliers", &RewardedVideoController::dontUseMultipliers)
      .Field("itemsRewardMultiplier", &RewardedVideoController::itemsRewardMultiplier)
      .Field("multiplierLabel", &RewardedVideoController::multiplierLabel)
      .Field("currencyLabel", &RewardedVideoController::currencyLabel)
      .Field("currencyLabels", &RewardedVideoController::currencyLabels)
      .Field("currentLockItemPriceLabel", &RewardedVideoController::currentLockItemPriceLabel)
      .Field("buyPriceLabel", &RewardedVideoController::buyPriceLabel)
      .Field("simpleLockUI", &RewardedVideoController::simpleLockUI)
      .Field("shopLockUI", &RewardedVideoController::shopLockUI)
      .Field("simpleLockDialogUI", &RewardedVideoController::simpleLockDialogUI)
      .Field("shopLockDialogUI", &RewardedVideoController::shopLockDialogUI)
      .Field("noMoneyDialogUI", &RewardedVideoController::noMoneyDialogUI)
      .Field("rewardDialogUI", &RewardedVideoController::rewardDialogUI)
      .Field("rewardAmountLabel", &RewardedVideoController::rewardAmountLabel)
      .Field("rewardDialogUIFree", &RewardedVideoController::rewardDialogUIFree)
      .Field("rewardAmountLabelFree", &RewardedVideoController::rewardAmountLabelFree)
      .Field("videoRewardAmount", &RewardedVideoController::videoRewardAmount)
      .Field("freeRewardAmount", &RewardedVideoController::freeRewardAmount)
      .Field("nomoneyRewardAmount", &RewardedVideoController::nomoneyRewardAmount)
      .Field("currentTimeBasedItem", &RewardedVideoController::currentTimeBasedItem)
      .Field("successSound", &RewardedVideoController::successSound)
      .Field("denySound", &RewardedVideoController::denySound)
      .Field("addRewardSound", &RewardedVideoController::addRewardSound)
      .Field("aSource", &RewardedVideoController::aSource)
      .Field("startVideoRewardAmount", &RewardedVideoController::startVideoRewardAmount)
      .Field("currentRewardType", &RewardedVideoController::currentRewardType)
      .Field("startCurrency", &RewardedVideoController::startCurrency)
      .Field("showedCurrencyValue", &RewardedVideoController::showedCurrencyValue)
      .Field("currencyUpdateSpeed", &RewardedVideoController::currencyUpdateSpeed)
      .Method("FreeReward", &RewardedVideoController::FreeReward)
      .Method("VideoReward", &RewardedVideoController::VideoReward)
      .Method("NoMoneyReward", &RewardedVideoController::NoMoneyReward)
      .Method("CloseRewardDialog", &RewardedVideoController::CloseRewardDialog)
      .Method("RewardDialogYes", &RewardedVideoController::RewardDialogYes)
      .Method("RewardDialogYesInspector", &RewardedVideoController::RewardDialogYesInspector)
      .Method("ClearTimeBasedItem", &RewardedVideoController::ClearTimeBasedItem)
      .Method("ClearLockItem", &RewardedVideoController::ClearLockItem)
      .Method("ShowSimpleLockDialog", &RewardedVideoController::ShowSimpleLockDialog)
      .Method("CloseSimpleLockDialog", &RewardedVideoController::CloseSimpleLockDialog)
      .Method("SimpleLockDialogYes", &RewardedVideoController::SimpleLockDialogYes)
      .Method("ShowShopLockDialog", &RewardedVideoController::ShowShopLockDialog)
      .Method("CloseShopLockDialog", &RewardedVideoController::CloseShopLockDialog)
      .Method("ShopLockDialogYes", &RewardedVideoController::ShopLockDialogYes)
      .Method("ShowVideoBanner", &RewardedVideoController::ShowVideoBanner)
      .Method("UpdateRewardLabel", &RewardedVideoController::UpdateRewardLabel)
      .Method("UpdateRewardLabelFree", &RewardedVideoController::UpdateRewardLabelFree)
      .Method("CheckForVideoRewardIncrease", &RewardedVideoController::CheckForVideoRewardIncrease)
      .Method("CheckForVideoAds", &RewardedVideoController::CheckForVideoAds)
      .Method("PlayDeny", &RewardedVideoController::PlayDeny)
      .Method("PlaySuccess", &RewardedVideoController::PlaySuccess)
      .Method("PlayAddRewardSound", &RewardedVideoController::PlayAddRewardSound)
      .Method("SaveCurrency", &RewardedVideoController::SaveCurrency)
      .Method("InitListItems", &RewardedVideoController::InitListItems)
      .Method("InitLockItems", &RewardedVideoController::InitLockItems);
}
FW_REGISTER_COMPONENT(RewardedVideoController)

// ---------------------------------------------------------------------------------------------
// Lifecycle.

void RewardedVideoController::OnCreate() {
  Instance = this;
  // Taken before anything else uses it: InitLockItems derives prices from this copy and later
  // resets put videoRewardAmount back to it.
  startVideoRewardAmount = videoRewardAmount;
  UpdateRewardLabel(-1);
  UpdateRewardLabelFree(-1);
  // This may deactivate the game object, but the rest of OnCreate still runs, so the balance and
  // lock items are set up either way.
  CheckForVideoAds();

  AudioSource* source = gameObject()->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->spatialBlend = 0;  // two-dimensional: no distance attenuation
  aSource = source;

  // InitListItems goes first because it fills in the multipliers that InitLockItems reads when it
  // generates shop prices.
  InitListItems();
  InitLockItems();

  // Saves the configured amount before the stored balance overwrites currency; it serves as the
  // opening grant below.
  startCurrency = currency;
  // A stored value that is not an integer reads as the default, 0.
  currency = Prefs::GetInt(kCurrencyKey, 0);
  // This grant saves the key through AddCurrency, so the opening grant on the next line is then
  // skipped.
  if (currency == 0 && debug) AddCurrency(100000, true);
  // The test is for the key, not for a zero balance, so a player who has spent everything does not
  // receive the opening grant again.
  if (useCustomCurrency && !Prefs::HasKey(kCurrencyKey)) AddCurrency(startCurrency, true);

  // Starting level with the balance shows it at once instead of counting up from 0.
  showedCurrencyValue = currency;
  ShowCurrencyText(std::to_string(currency));
  if (dontUseMultipliers && widgets::Present(multiplierLabel)) widgets::SetParentActive(multiplierLabel, false);
}

void RewardedVideoController::OnStart() {
  // Subscribers run before the reset below, so a new startVideoRewardAmount set by them takes
  // effect, while a direct change to videoRewardAmount is overwritten.
  if (OnRewardedVideoControllerLoad.HasSubscribers()) OnRewardedVideoControllerLoad.Invoke();
  videoRewardAmount = startVideoRewardAmount;
  UpdateRewardLabel(-1);
  UpdateRewardLabelFree(-1);
}

// Runs every frame, but returns early once the display has caught up.
void RewardedVideoController::OnUpdate() { UpdateCurrencyUI(); }

// ---------------------------------------------------------------------------------------------
// Money.

int RewardedVideoController::AddCurrency(int value, bool isAddAchievement) {
  // Subscribers are called while currency still holds the old amount. The sum is computed
  // afterwards, so a nested change made by a subscriber is included. The counting speed set next
  // equals the size of the change, with a floor of 100 per second: 500 takes about one second to
  // count, and 30 about 0.3 seconds.
  if (OnCurrencyChange.HasSubscribers()) OnCurrencyChange.Invoke(value);
  // 64-bit: the magnitude of the most negative int does not fit in an int.
  currencyUpdateSpeed = static_cast<float>(std::max<std::int64_t>(100, std::llabs(static_cast<std::int64_t>(value))));

  // Adding in 64 bits keeps the true sum available for the clamp: 2147483647 + 1 is representable
  // here and then comes down to 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(currency) + value;
  const std::int64_t clamped =
      std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (clamped != sum) {
    Log::Warning("RewardedVideoController: money would pass the 32-bit limit; kept at " + std::to_string(clamped));
  }
  currency = static_cast<int>(clamped);
  // Saved on each change, before achievements and sounds, so the stored balance does not depend on
  // those steps.
  SaveCurrency();

  // Spending and zero changes do not count as collected money. The requested value is reported,
  // even if the clamp reduced what was added.
  if (value >= 1 && isAddAchievement) {
    if (IMoneyAchievements* achievements = IMoneyAchievements::Get()) achievements->AddCollectMoney(value);
  }
  // Gains and losses have their own sounds; a change of 0 plays neither.
  if (SoundManager* sounds = SoundManager::Instance.Get()) {
    if (value >= 1) SoundManager::Play(sounds->soundGetCrystall);
    if (value < 0) SoundManager::Play(sounds->soundWasteCrystall);
  }
  // Returns the requested change, not the new balance or the clamped difference.
  return value;
}

// An exact match is enough: a balance of 500 can buy at 500.
bool RewardedVideoController::CanBuy(int price) const { return price <= currency; }

void RewardedVideoController::SaveCurrency() { Prefs::SetInt(kCurrencyKey, currency); }

void RewardedVideoController::UpdateCurrencyUI() {
  // Exact comparison of the double works because the last step below assigns the target itself.
  if (showedCurrencyValue == currency) return;
  const double target = currency;
  const double gap = std::abs(target - showedCurrencyValue);
  // Large gaps switch to the fast speed, which then stays for the rest of the count because
  // nothing here lowers it; the next AddCurrency sets it again.
  if (gap >= kFastCountingGap) currencyUpdateSpeed = static_cast<float>(kCountingSpeedFast);
  // Unscaled time keeps the labels counting when game time is slowed or paused.
  const double step = static_cast<double>(Time::unscaledDeltaTime()) * currencyUpdateSpeed;
  // Landing on the target when the step would reach it prevents overshooting and swinging back.
  // With a gap of 1500, speed 10000 and 0.02-second frames, each step is 200: seven frames leave
  // 100, and the eighth assigns the target.
  if (step >= gap) {
    showedCurrencyValue = target;
  } else {
    showedCurrencyValue += target > showedCurrencyValue ? step : -step;
  }
  // Intermediate values carry fractions, so only the whole part is shown.
  ShowCurrencyText(std::to_string(TruncateToInt(showedCurrencyValue)));
}

// Writes the same text to the main label and to each extra one, so they cannot drift apart.
void RewardedVideoController::ShowCurrencyText(const std::string& text) {
  widgets::SetText(currencyLabel, text);
  for (const Ref<Label>& label : currencyLabels) widgets::SetText(label, text);
}

// ---------------------------------------------------------------------------------------------
// Rewards and their dialogs.

void RewardedVideoController::FreeReward() {
  AddCurrency(freeRewardAmount, true);
  // The bonus is a separate change, so subscribers get two events and the counting speed comes
  // from the bonus alone. A 500 reward with a bonus of 150 counts 650 at 150 per second, unless
  // the gap is large enough for the fast speed.
  AddCurrency(Random::Range(0, kRewardBonusMax + 1), true);
}

void RewardedVideoController::VideoReward() {
  // The fixed part follows videoRewardAmount at the time of payment, the same field the reward
  // label reads for -1.
  AddCurrency(videoRewardAmount, true);
  AddCurrency(Random::Range(0, kRewardBonusMax + 1), true);
}

// A flat amount, without the random bonus of the other two rewards.
void RewardedVideoController::NoMoneyReward() { AddCurrency(nomoneyRewardAmount, true); }

// -1 is a marker for "use the current video amount": with 2000 configured, -1 shows "+2000" and
// 100 shows "+100". The marker itself can therefore not be displayed.
void RewardedVideoController::UpdateRewardLabel(int value) {
  widgets::SetText(rewardAmountLabel, "+" + std::to_string(value == -1 ? videoRewardAmount : value));
}

// Uses the same -1 marker, but falls back to the free amount.
void RewardedVideoController::UpdateRewardLabelFree(int value) {
  widgets::SetText(rewardAmountLabelFree, "+" + std::to_string(value == -1 ? freeRewardAmount : value));
}

// Puts the payout back to the recorded start amount and then refreshes both labels from it.
void RewardedVideoController::CheckForVideoRewardIncrease() {
  videoRewardAmount = startVideoRewardAmount;
  UpdateRewardLabel(-1);
  UpdateRewardLabelFree(-1);
}

void RewardedVideoController::CheckForVideoAds() {
  AdsManager* ads = AdsManager::Instance.Get();
  // Without an ads manager the object stays active; only an existing manager with rewarded videos
  // switched off hides it.
  if (ads && !ads->useRewardBasedVideo) gameObject()->SetActive(false);
}

void RewardedVideoController::ShowRewardDialog(TypeOfReward rewardType, bool changeRewardTypeOnly) {
  // Stored even when no dialog opens, because RewardDialogYes later chooses between instant
  // payment and a video by this field.
  currentRewardType = rewardType;
  if (changeRewardTypeOnly) return;
  switch (rewardType) {
    case TypeOfReward::Free:
      UpdateRewardLabelFree(freeRewardAmount);
      widgets::SetActive(rewardDialogUIFree, true);
      break;
    case TypeOfReward::Video:
      UpdateRewardLabel(videoRewardAmount);
      widgets::SetActive(rewardDialogUI, true);
      break;
    // Shares its dialog and label with the Video case, so the amount has to be rewritten each time
    // before the dialog is shown.
    case TypeOfReward::Nomoney:
      UpdateRewardLabel(nomoneyRewardAmount);
      widgets::SetActive(rewardDialogUI, true);
      break;
    // Only the type is recorded; no dialog belongs to it here.
    case TypeOfReward::Hint: break;
  }
}

void RewardedVideoController::CloseRewardDialog() {
  // Unbinding also ends the video subscription, so a later video does not call this item. Both
  // dialogs are then hidden, whichever was open.
  ClearTimeBasedItem();
  widgets::SetActive(rewardDialogUI, false);
  widgets::SetActive(rewardDialogUIFree, false);
}

void RewardedVideoController::SetTimeBasedItem(TimeBasedItem* item) {
  // Skipping the item that is already bound avoids subscribing it a second time. Null leaves the
  // present binding alone; ClearTimeBasedItem is the way to remove it.
  if (!item || item == currentTimeBasedItem.Get()) return;
  // The previous item's subscription stays, as designed: it is dropped with the list after the
  // next video.
  currentTimeBasedItem = item;
  AdsManager::OnRewardedVideoShown.Add(item, &TimeBasedItem::OnVideoShown);
}

void RewardedVideoController::ClearTimeBasedItem() {
  // Unsubscribing needs the item, so it must happen before the reference is emptied.
  TimeBasedItem* item = currentTimeBasedItem.Get();
  if (!item) return;
  AdsManager::OnRewardedVideoShown.Remove(item, &TimeBasedItem::OnVideoShown);
  currentTimeBasedItem = nullptr;
}

void RewardedVideoController::RewardDialogYes(bool useSoundOnVideoShown) {
  // A video started from a reward dialog must not unlock the bound lock item.
  Ref<LockItem> remembered = currentLockItem;
  ClearLockItem();
  // Every type except Free goes through a video. The sound is subscribed before the video starts
  // so that it is in place when the event fires, and this path returns with the lock item still
  // unbound.
  if (currentRewardType != TypeOfReward::Free) {
    if (useSoundOnVideoShown) AdsManager::OnRewardedVideoShown.Add(this, &RewardedVideoController::PlayAddRewardSound);
    if (OnRewardDialogYes.HasSubscribers()) OnRewardDialogYes.Invoke();
    ShowVideoBanner();
    return;
  }
  // The pointer is kept because CloseRewardDialog clears currentTimeBasedItem, while the sound
  // below still depends on whether there was an item.
  TimeBasedItem* item = currentTimeBasedItem.Get();
  // The free reward calls the item's video handler directly, so it is granted without an ad.
  if (item) item->OnVideoShown();
  CloseRewardDialog();
  if (item && useSoundOnVideoShown) PlayAddRewardSound();
  // The item comes back without its video subscription.
  currentLockItem = remembered;
}

// A version without parameters, with the reward sound switched on.
void RewardedVideoController::RewardDialogYesInspector() { RewardDialogYes(true); }

// ---------------------------------------------------------------------------------------------
// Lock dialogs and overlays.

void RewardedVideoController::SetLockItem(LockItem* item) {
  // While a global-lock item is bound, a call only releases it and ignores its argument. With
  // global item A bound, passing B leaves nothing bound; passing B again binds it.
  if (LockItem* current = currentLockItem.Get(); current && current->useGlobalLock) {
    ClearLockItem();
    return;
  }
  if (!item) return;
  currentLockItem = item;
  // Simple locks open by video, so Unlock waits for the video-shown event. Other locks are bought,
  // so the price labels are filled instead and no subscription is made.
  if (item->typeLock == TypeOfLock::Simple) {
    AdsManager::OnRewardedVideoShown.Add(item, &LockItem::Unlock);
  } else {
    widgets::SetText(currentLockItemPriceLabel, std::to_string(item->price));
    widgets::SetText(buyPriceLabel, "-" + std::to_string(item->price));
  }
  // InitLockItems numbers items from 1 or 2 in the first category, so index 3 gives k = 2, which
  // is 1.25 in the default table. Index 1 gives k = 0 and leaves the label untouched, as do later
  // categories, whose indices start above 100, when the table is shorter than that.
  const int k = item->itemIndex - 1;
  if (!dontUseMultipliers && widgets::Present(multiplierLabel) && k >= 1 &&
      k < static_cast<int>(itemsRewardMultiplier.size())) {
    widgets::SetText(multiplierLabel, ShortestDecimal(itemsRewardMultiplier[static_cast<std::size_t>(k)]));
    widgets::SetParentActive(multiplierLabel, true);
  }
}

void RewardedVideoController::ClearLockItem() {
  // Drops the Unlock subscription together with the binding, so the next video does not open this
  // item. Overlays and dialogs are not touched.
  LockItem* item = currentLockItem.Get();
  if (!item) return;
  AdsManager::OnRewardedVideoShown.Remove(item, &LockItem::Unlock);
  currentLockItem = nullptr;
}

void RewardedVideoController::UpdateLockUI(TypeOfLock typeLock, bool flag) {
  // The flag is inverted: true hides the overlay and false shows it.
  widgets::SetActive(typeLock == TypeOfLock::Simple ? simpleLockUI : shopLockUI, !flag);
}

void RewardedVideoController::CloseLockUI(TypeOfLock typeLock) {
  widgets::SetActive(typeLock == TypeOfLock::Simple ? simpleLockUI : shopLockUI, false);
  // SetLockItem may have shown the multiplier's parent, so it is hidden together with the overlay.
  if (widgets::Present(multiplierLabel)) widgets::SetParentActive(multiplierLabel, false);
}

void RewardedVideoController::ShowSimpleLockDialog() { widgets::SetActive(simpleLockDialogUI, true); }

void RewardedVideoController::CloseSimpleLockDialog() {
  widgets::SetActive(simpleLockDialogUI, false);
  // A global-lock item stays bound.
  if (LockItem* item = currentLockItem.Get(); item && !item->useGlobalLock) ClearLockItem();
}

void RewardedVideoController::SimpleLockDialogYes() {
  // The lock item stays bound here so that its Unlock runs after the video. The time-based item is
  // cleared before the video starts, so the same video does not reward it as well.
  if (OnRewardDialogYes.HasSubscribers()) OnRewardDialogYes.Invoke();
  ClearTimeBasedItem();
  ShowVideoBanner();
}

void RewardedVideoController::ShowShopLockDialog() {
  LockItem* item = currentLockItem.Get();
  if (!item) return;
  // The balance at opening time selects the purchase or the no-money dialog; a balance equal to
  // the price counts as enough.
  widgets::SetActive(currency >= item->price ? shopLockDialogUI : noMoneyDialogUI, true);
}

void RewardedVideoController::CloseShopLockDialog() {
  // Either dialog may have been opened by ShowShopLockDialog, so both are hidden.
  widgets::SetActive(shopLockDialogUI, false);
  widgets::SetActive(noMoneyDialogUI, false);
}

void RewardedVideoController::ShopLockDialogYes() {
  LockItem* item = currentLockItem.Get();
  if (!item) return;
  // The balance is checked again because it may have changed since the dialog opened. A refusal
  // plays the deny sound and leaves the dialog open.
  if (currency < item->price) {
    PlayDeny();
    return;
  }
  // The dialog is closed before Buy runs, and the item is held in a local pointer, so Buy may
  // change the binding without affecting the calls here.
  CloseShopLockDialog();
  item->Buy();
  videoRewardAmount = startVideoRewardAmount;
  UpdateRewardLabel(-1);
  UpdateRewardLabelFree(-1);
  PlaySuccess();
}

int RewardedVideoController::GetItemRewardMultiplierByIndex(int itemIndex) const {
  // This index is zero-based, unlike the itemIndex values given out by InitLockItems. Outside the
  // table the result is the neutral factor 1.
  if (itemIndex < 0 || itemIndex >= static_cast<int>(itemsRewardMultiplier.size())) {
    Log::Warning("RewardedVideoController: no reward multiplier at index " + std::to_string(itemIndex) + "; 1 used");
    return 1;
  }
  // The fraction is dropped: 1.25 gives 1, while 2.0 gives 2.
  return TruncateToInt(itemsRewardMultiplier[static_cast<std::size_t>(itemIndex)]);
}

// ---------------------------------------------------------------------------------------------
// Lock-item registry.

void RewardedVideoController::InitListItems() {
  for (std::size_t c = 0; c < lockItems.size(); ++c) {
    // The position restarts in each category, so the first entry of every category gets the first
    // multiplier.
    std::size_t j = 0;
    for (ListItem& entry : lockItems[c].listItems) {
      entry.useMultiplier = !dontUseMultipliers;
      if (j < itemsRewardMultiplier.size()) {
        entry.multiplier = itemsRewardMultiplier[j];
        ++j;
      } else {
        // Entries beyond the table keep the multiplier they already had, and each one logs an
        // error. With seven multipliers, the eighth entry is the first to do so.
        Log::Error("LockItems array length more than ItemsRewardMultiplier array length!! LockItems array #" +
                   std::to_string(c));
      }
    }
  }
}

void RewardedVideoController::InitLockItems() {
  // Leaves before the reset at the end, so the video amount and its labels are not refreshed
  // either.
  if (noLockItems) return;
  if (lockItems.empty()) {
    Log::Error("Lock items array is empty!");
  } else {
    for (std::size_t c = 0; c < lockItems.size(); ++c) {
      ListOfList& category = lockItems[c];
      // A category shorter than the multiplier table starts at 2, otherwise at 1. This also shifts
      // the indices: with seven multipliers, six entries get 2 to 7 in the first category, but
      // seven entries get 1 to 7, so adding one entry can renumber the existing ones.
      int n = category.listItems.size() < itemsRewardMultiplier.size() ? 2 : 1;
      // Each category has its own block of 100: the second starts at 101 or 102. Up to 99 entries
      // fit without reaching the next block.
      int idx = 100 * static_cast<int>(c) + n;
      for (ListItem& entry : category.listItems) {
        // An entry without an item still takes its index, so the keys of the others stay put.
        if (LockItem* item = entry.lockItem.Get()) {
          // The index is assigned before InitLockItem so that the item already has it during its
          // setup.
          item->itemIndex = idx;
          item->InitLockItem();
          if (item->typeLock == TypeOfLock::Shop) {
            if (autogenerateShopPrices) {
              const float m = entry.useMultiplier ? entry.multiplier : 1.0f;
              // With a start amount of 2000 and a free reward of 500, a short category's first
              // shop item has n = 2 and multiplier 1, giving 1 * 2 * 1000 + 500 * 1 = 2500. The
              // next has n = 3 and 1.25, giving 3750 + 1000 = 4750. The halving is integer
              // division, so an odd start amount loses its half.
              const float product = m * static_cast<float>(n) * static_cast<float>(startVideoRewardAmount / 2);
              const std::int64_t price = static_cast<std::int64_t>(TruncateToInt(product)) +
                                         static_cast<std::int64_t>(freeRewardAmount) * (n - 1);
              // The price goes to both the item and its registry entry so that they agree, clamped
              // because the 64-bit sum can exceed an int.
              item->price = entry.price = static_cast<int>(
                  std::clamp<std::int64_t>(price, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
            }
            // Only shop items raise n, so simple locks between them do not make later prices
            // higher. The index below advances for every entry.
            ++n;
          }
        }
        ++idx;
      }
    }
  }
  // Also reached when the registry is empty, so the labels are refreshed in that case too.
  videoRewardAmount = startVideoRewardAmount;
  UpdateRewardLabel(-1);
  UpdateRewardLabelFree(-1);
}

std::string RewardedVideoController::GetLockItemCategoryName(LockItem* lItem) const {
  // Returned for null and for unregistered items. The search does not stop at a match, so an item
  // listed in several categories gets the name of the last one.
  std::string name = "NoNameCategory";
  for (const ListOfList& category : lockItems)
    for (const ListItem& entry : category.listItems)
      if (lItem && entry.lockItem.Get() == lItem) name = category.name;
  return name;
}

// ---------------------------------------------------------------------------------------------
// Ads and sounds.

void RewardedVideoController::ShowVideoBanner() { AdsManager::ShowRewarded(); }

void RewardedVideoController::PlaySound(const Asset<AudioClip>& clip) {
  // A missing source or clip is silently skipped, so the sound fields are optional and a call
  // before OnCreate has added the source does nothing.
  if (AudioSource* source = aSource.Get(); source && clip) source->PlayOneShot(clip);
}

void RewardedVideoController::PlayDeny() { PlaySound(denySound); }

void RewardedVideoController::PlaySuccess() {
  PlaySound(successSound);
  // Removing itself makes any subscription to the video event last for one play; direct calls, as
  // after a purchase, take the same path.
  AdsManager::OnRewardedVideoShown.Remove(this, &RewardedVideoController::PlaySuccess);
}

void RewardedVideoController::PlayAddRewardSound() {
  PlaySound(addRewardSound);
  // RewardDialogYes adds this handler for one video; without the removal it would sound after
  // later videos as well. The removal can happen while the event is calling it.
  AdsManager::OnRewardedVideoShown.Remove(this, &RewardedVideoController::PlayAddRewardSound);
}

// ---------------------------------------------------------------------------------------------

std::string RewardedVideoController::SecondsToTime(float seconds) {
  // The parts and the text are shared static fields, so each call overwrites the previous result.
  const int s = TruncateToInt(seconds);
  // The test uses the unrounded value and is strict: 3600 gives "60m:00s", while 3600.5 gives
  // "1h:00m".
  if (seconds > 3600) {
    hours = s / 3600;
    // For 7384 seconds, hours is 2 and mins is 123 - 120 = 3, giving "2h:03m". The remaining 4
    // seconds are dropped, and secs keeps its value from an earlier call.
    mins = s / 60 - hours * 60;
    result = Digits(hours, 1) + "h:" + Digits(mins, 2) + "m";
  } else {
    mins = s / 60;
    secs = s - mins * 60;
    result = Digits(mins, 1) + "m:" + Digits(secs, 2) + "s";
  }
  return result;
}

}  // namespace fw::game
