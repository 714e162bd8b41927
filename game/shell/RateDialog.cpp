/*
 * Decides when the player is reminded to rate the game and hands the window itself to
 * StarsRateController. OnStart closes the dialog, loads the counters and then checks the elapsed
 * time, in that order, because each step relies on the one before. After that OnUpdate polls until
 * a reminder is due, and ShowDialog records it and restarts the wait. All modes share lastDateKey,
 * whose stored type depends on timeCountType.
 */
#include "game/shell/RateDialog.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/Clock.h"
#include "engine/device/UrlOpener.h"
#include "engine/prefs/Prefs.h"
#include "game/shell/StarsRateController.h"
#include "game/shell/StoreSettings.h"
#include "game/shell/Widgets.h"

namespace fw::game {
namespace {
const bool kReset = (Engine::RegisterStaticReset([] { RateDialog::Instance = {}; }), true);
constexpr const char* kClickedKey = "IsUserClickButtonRate";
}  // namespace

void RateDialog::Describe(TypeBuilder<RateDialog>& t) {
  t.Field("timeCountType", &RateDialog::timeCountType)
      .Field("showOnce", &RateDialog::showOnce)
      .Field("autoSaveTime", &RateDialog::autoSaveTime)
      .Field("firstShowTime", &RateDialog::firstShowTime)
      .Field("secondShowTime", &RateDialog::secondShowTime)
      .Field("dialogContainer", &RateDialog::dialogContainer)
      .Field("canShowInRuntime", &RateDialog::canShowInRuntime)
      .Field("rateUrl", &RateDialog::rateUrl)
      .Field("settingsFile", &RateDialog::settingsFile)
      .Field("showCountKey", &RateDialog::showCountKey)
      .Field("lastDateKey", &RateDialog::lastDateKey)
      .Field("showCounts", &RateDialog::showCounts)
      .Field("currentShowTime", &RateDialog::currentShowTime)
      .Field("dialogOpened", &RateDialog::dialogOpened)
      .Field("isShowIfUserClickButtonRate", &RateDialog::isShowIfUserClickButtonRate)
      .Field("ingameTimer", &RateDialog::ingameTimer)
      .Method("ShowDialog", &RateDialog::ShowDialog)
      .Method("TryShowDialog", &RateDialog::TryShowDialog)
      .Method("Rate", &RateDialog::Rate)
      .Method("CloseUserDialog", &RateDialog::CloseUserDialog);
}
FW_REGISTER_COMPONENT(RateDialog)

bool RateDialog::isUserClickButtonRate() const { return Prefs::GetInt(kClickedKey, 0) != 0; }
void RateDialog::SetUserClickButtonRate(bool value) { Prefs::SetInt(kClickedKey, value ? 1 : 0); }

void RateDialog::OnCreate() { Instance = this; }

void RateDialog::OnStart() {
  if (rateUrl.empty()) {
    // Used only when no rateUrl was set beforehand; if the settings cannot be loaded or have no
    // prefix, rateUrl stays empty.
    if (auto s = StoreSettings::Load(settingsFile); s && !s->storeUrlPrefix.empty())
      rateUrl = s->storeUrlPrefix + s->packageId;
  }
  // Has to precede CheckElapsedAtStart, which may open a reminder: closing afterwards would clear
  // dialogOpened straight away.
  CloseUserDialog();
  LoadCounters();
  CheckElapsedAtStart();
}

void RateDialog::LoadCounters() {
  showCounts = Prefs::GetInt(showCountKey, 0);
  // With the defaults, a count of 0 waits 3600 s (one hour) and a count of 1 or more waits 604800
  // s (seven days).
  currentShowTime = showCounts >= 1 ? secondShowTime : firstShowTime;
  // The first launch in Both mode stores the moment the wait begins. The HasKey test keeps later
  // launches from moving it, which would postpone the first reminder each time.
  if (timeCountType == TimeCountType::Both && showCounts == 0 && !Prefs::HasKey(lastDateKey))
    Prefs::SetDateTime(lastDateKey, Clock::Now());
}

// Also refreshes currentDate, which ShowDialog then stores as the reminder's moment. A clock set
// back gives a negative difference, so nothing is due until time catches up, provided
// currentShowTime is not negative.
bool RateDialog::RealTimeDue() {
  currentDate = Clock::Now();
  return currentDate != oldDate && (currentDate - oldDate).TotalSeconds() >= static_cast<double>(currentShowTime);
}

void RateDialog::CheckElapsedAtStart() {
  switch (timeCountType) {
    case TimeCountType::InGame: {
      const float stored = Prefs::GetFloat(lastDateKey, 0.0f);
      // A value written by another mode (a date-time string) or a broken one reads as no play yet.
      ingameTimer = std::isfinite(stored) && stored >= 0 ? stored : 0.0f;
      break;
    }
    case TimeCountType::Both:
      // A date that is absent or cannot be read counts as now, so the wait starts at this launch.
      // This check does not consult canShowInRuntime, so a reminder can appear at launch even with
      // that flag off.
      oldDate = Prefs::GetDateTime(lastDateKey).value_or(Clock::Now());
      if (RealTimeDue()) ShowDialog();
      break;
    case TimeCountType::Offline: break;
  }
}

void RateDialog::OnUpdate() {
  switch (timeCountType) {
    case TimeCountType::InGame:
      // After the single permitted reminder the timer neither advances nor is saved.
      if (showOnce && showCounts != 0) return;
      ingameTimer += Time::deltaTime();
      // Saved on the frames that end just past a multiple of the save period (within 10 ms).
      if (autoSaveTime > 0 && std::fmod(ingameTimer, autoSaveTime) * 1000.0f < 10.0f)
        Prefs::SetFloat(lastDateKey, ingameTimer);
      if (!dialogOpened && canShowInRuntime && ingameTimer >= currentShowTime) ShowDialog();
      break;
    case TimeCountType::Both:
      if (!dialogOpened && canShowInRuntime && RealTimeDue()) ShowDialog();
      break;
    case TimeCountType::Offline: break;
  }
}

void RateDialog::ShowDialog() {
  // Both refusals come before any state changes, so a refused reminder is not counted and does not
  // restart the wait.
  if (showOnce && showCounts != 0) return;
  if (!isShowIfUserClickButtonRate && isUserClickButtonRate()) return;
  Log::Info("ShowDialog");
  dialogOpened = true;
  showCounts += 1;
  currentShowTime = secondShowTime;
  // RealTimeDue fills currentDate in Both mode; in InGame mode it never runs, so the first
  // reminder finds the date still at its default.
  if (currentDate == DateTime()) currentDate = Clock::Now();
  oldDate = currentDate;
  Prefs::SetDateTime(lastDateKey, currentDate);
  Prefs::SetInt(showCountKey, showCounts);
  // Must follow the date write above: InGame mode uses the same key for play seconds, and the next
  // launch has to read 0 there, not a date.
  if (timeCountType == TimeCountType::InGame) {
    ingameTimer = 0;
    Prefs::SetFloat(lastDateKey, 0.0f);
  }
  if (StarsRateController* c = StarsRateController::Instance.Get()) c->OpenRateWindow();
}

// Lets a caller choose the moment: unlike OnUpdate it ignores canShowInRuntime, but the play timer
// must still have reached the limit.
void RateDialog::TryShowDialog() {
  if (!dialogOpened && ingameTimer >= currentShowTime) ShowDialog();
}

// Does not look at dialogOpened or at an earlier rate click, so true does not promise that
// ShowDialog will open anything.
bool RateDialog::IsNeedShowRateDialog_InGame() const {
  if (showOnce && showCounts != 0) return false;
  return ingameTimer >= currentShowTime;
}

void RateDialog::Rate() {
  // Stored for good, so later ShowDialog calls return early unless isShowIfUserClickButtonRate is
  // set.
  SetUserClickButtonRate(true);
  UrlOpener::Open(rateUrl);
  CloseUserDialog();
}

void RateDialog::CloseUserDialog() {
  // Clearing the flag lets OnUpdate and TryShowDialog open the next reminder.
  dialogOpened = false;
  widgets::SetActive(dialogContainer, false);
}

}  // namespace fw::game
