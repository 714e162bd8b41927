/*
 * Runs a cooldown on three shared values: oldDate (the last use), currentDate (the latest clock
 * reading) and difference (the time between them). OnStart restores oldDate from Prefs, and the
 * per-frame update recomputes the difference, fill and countdown until available turns true.
 * ShowUserDialog hands the item to the wallet, and OnVideoShown pays, stamps a new last use and
 * locks the item again.
 */
#include "game/economy/TimeBasedItem.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/device/Clock.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/services/AdsManager.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void TimeBasedItem::Describe(TypeBuilder<TimeBasedItem>& t) {
  t.Field("itemIndex", &TimeBasedItem::itemIndex)
      .Field("timeBetweenOperations", &TimeBasedItem::timeBetweenOperations)
      .Field("available", &TimeBasedItem::available)
      .Field("rewardType", &TimeBasedItem::rewardType)
      .Field("timeIndicator", &TimeBasedItem::timeIndicator)
      .Field("availableEffect", &TimeBasedItem::availableEffect)
      .Field("timerLabel", &TimeBasedItem::timerLabel)
      .Field("availableVideoText", &TimeBasedItem::availableVideoText)
      .Field("useAnalitycs", &TimeBasedItem::useAnalitycs)
      .Field("analitycsPostfix", &TimeBasedItem::analitycsPostfix)
      .Field("vc", &TimeBasedItem::vc)
      .Method("CheckLastTimeOnStart", &TimeBasedItem::CheckLastTimeOnStart)
      .Method("UpdateIndicator", &TimeBasedItem::UpdateIndicator)
      .Method("UpdateTimer", &TimeBasedItem::UpdateTimer)
      .Method("UpdateLastTime", &TimeBasedItem::UpdateLastTime)
      .Method("ShowUserDialog", &TimeBasedItem::ShowUserDialog)
      .Method("OnVideoShown", &TimeBasedItem::OnVideoShown)
      .Method("UpdateEffect", &TimeBasedItem::UpdateEffect)
      .Method("CreateAnalitycsEvent", &TimeBasedItem::CreateAnalitycsEvent);
}
FW_REGISTER_COMPONENT(TimeBasedItem)

std::string TimeBasedItem::TimeKey(int index) { return Prefs::Key("timebaseditem_", index); }

// Falls back to the current instance when vc is empty, as when OnStart ran before a controller
// existed. The result can still be null, so callers check it.
RewardedVideoController* TimeBasedItem::Wallet() const {
  if (RewardedVideoController* wallet = vc.Get()) return wallet;
  return RewardedVideoController::Instance.Get();
}

void TimeBasedItem::OnCreate() { UpdateEffect(); }

void TimeBasedItem::OnStart() {
  vc = RewardedVideoController::Instance;
  if (!vc) Log::Error("RewardedVideoController not found!");
  CheckLastTimeOnStart();
  CreateAnalitycsEvent();
}

void TimeBasedItem::SetFill(float fill) {
  if (UiSprite* sprite = timeIndicator.Get()) sprite->SetFillAmount(fill);
}

// Compares against currentDate without reading the clock, so the caller must refresh currentDate
// first. Equal instants do not count as ahead.
bool TimeBasedItem::MendLastUseAhead() {
  if (Clock::ToUtc(oldDate) <= Clock::ToUtc(currentDate)) return false;
  Log::Warning("TimeBasedItem " + std::to_string(itemIndex) + ": the last use (" + oldDate.ToString() +
               ") lies ahead of the clock (" + currentDate.ToString() + "); the cooldown restarts now");
  Prefs::SetDateTime(TimeKey(itemIndex), currentDate);
  oldDate = currentDate;
  // CheckLastTimeOnStart does not recompute difference after a mend, so it is zeroed here for
  // SecondsLeft to give the full cooldown.
  difference = TimeSpan();
  return true;
}

void TimeBasedItem::CheckLastTimeOnStart() {
  currentDate = Clock::Now();
  const std::string key = TimeKey(itemIndex);
  std::optional<DateTime> stored = Prefs::GetDateTime(key);
  if (!stored && Prefs::HasKey(key)) {
    Log::Warning("TimeBasedItem " + std::to_string(itemIndex) + ": \"" + key +
                 "\" holds no stored date-time; taken as never used");
  }
  // Stored values are local; an unspecified or universal one is still an instant.
  oldDate = stored ? Clock::ToLocal(*stored) : currentDate;
  // With nothing stored the two dates are equal and the block is skipped, so available keeps the
  // value its field already had.
  if (oldDate != currentDate) {
    if (MendLastUseAhead()) {
      available = false;
      SetFill(0);
    } else {
      difference = Clock::ToUtc(currentDate) - Clock::ToUtc(oldDate);
      // With a cooldown of 3600 and a last use at 10:00, the item is available from 11:00 on; at
      // 10:59 only 3540 seconds have passed and it stays locked.
      available = difference.TotalSeconds() >= static_cast<double>(timeBetweenOperations);
      SetFill(available ? 1.0f : 0.0f);
    }
  }
  UpdateEffect();
}

void TimeBasedItem::UpdateIndicator() {
  currentDate = Clock::Now();
  if (!available) {
    // Checked on each locked frame, because the clock can also be set back while the game runs.
    MendLastUseAhead();
    difference = Clock::ToUtc(currentDate) - Clock::ToUtc(oldDate);
    const double seconds = difference.TotalSeconds();
    // 900 seconds of a 3600-second cooldown fill 0.25. A cooldown of zero or less counts as full,
    // which avoids the division.
    const float fill = timeBetweenOperations > 0 ? static_cast<float>(seconds / timeBetweenOperations) : 1.0f;
    SetFill(fill);
    if (fill >= 1.0f) {
      available = true;
      UpdateEffect();
    }
  }
  // Runs after the switch to available: UpdateTimer then returns early and leaves the text that
  // UpdateEffect has just set.
  UpdateTimer();
}

float TimeBasedItem::SecondsLeft() const {
  const double left = static_cast<double>(timeBetweenOperations) - difference.TotalSeconds();
  // Written as a negated test so that a NaN also ends up as 0.
  if (!(left > 0)) return 0;
  // The cap matters when difference is negative: a 3600-second cooldown and a difference of -50
  // leave 3650, shown as 3600.
  return static_cast<float>(std::min(left, static_cast<double>(std::max(0.0f, timeBetweenOperations))));
}

void TimeBasedItem::UpdateTimer() {
  if (available || !widgets::Present(timerLabel)) return;
  widgets::SetText(timerLabel, RewardedVideoController::SecondsToTime(SecondsLeft()));
}

void TimeBasedItem::UpdateLastTime() {
  // The time of this moment; the frame's reading may be older when a video ends between frames.
  currentDate = Clock::Now();
  // The key depends on itemIndex alone, so two items with the same index would share one stored
  // last use.
  Prefs::SetDateTime(TimeKey(itemIndex), currentDate);
  oldDate = currentDate;
  difference = TimeSpan();
}

void TimeBasedItem::UpdateEffect() {
  widgets::SetActive(availableEffect, available);
  // While the item is locked the label belongs to UpdateTimer, so its countdown is not overwritten
  // here.
  if (!available) return;
  widgets::SetText(timerLabel, rewardType == TypeOfReward::Free ? "FREE!" : availableVideoText);
}

void TimeBasedItem::ShowUserDialog() {
  RewardedVideoController* wallet = Wallet();
  if (!wallet) return;
  if (!available) {
    wallet->PlayDeny();
    return;
  }
  wallet->ShowRewardDialog(rewardType, false);
  wallet->SetTimeBasedItem(this);
  // The item must be bound to the wallet before the dialog is confirmed, because a free reward is
  // paid at once through the bound item's OnVideoShown.
  if (rewardType == TypeOfReward::Free) wallet->RewardDialogYes(true);
}

void TimeBasedItem::OnVideoShown() {
  if (RewardedVideoController* wallet = Wallet()) {
    switch (rewardType) {
      case TypeOfReward::Free: wallet->FreeReward(); break;
      case TypeOfReward::Video: wallet->VideoReward(); break;
      case TypeOfReward::Nomoney: wallet->NoMoneyReward(); break;
      // A hint pays nothing through the wallet here, but the cooldown below still restarts.
      case TypeOfReward::Hint: break;
    }
  }
  // Without the new stamp the next UpdateIndicator would measure from the old use and could make
  // the item available again at once.
  UpdateLastTime();
  available = false;
  UpdateEffect();
  // The event is shared with other rewards, such as BonusLevel's; a binding left behind would pay
  // this item for a video watched for something else.
  AdsManager::OnRewardedVideoShown.Remove(this, &TimeBasedItem::OnVideoShown);
}

}  // namespace fw::game
