/*
 * Drives the calendar from a clock that each network answer sets and frame time then moves on.
 * Opening asks for the time first; then Init loads the stored day, lets CheckLastTime move it,
 * rebuilds the rewards and fills the displays. A claim asks for the time again, pays, saves, and
 * rereads the claimed flags from Prefs. Once a claim moment is stored, a check in each frame
 * watches for the next reward and for a lapsed one. These paths share currentRewardDay,
 * currentDate and nextClaimDate, so the clock must be set before the day logic runs.
 */
#include "game/economy/DailyRewardsController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Instantiate.h"
#include "engine/ui/CenterOnChild.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Table.h"
#include "game/economy/DailyRewardClaimController.h"
#include "game/shell/SoundPlayer.h"
#include "game/shell/Widgets.h"

namespace fw::game {

// The clock values currentDate, nextClaimDate and difference are not registered, since they are
// worked out at run time from the network answer and the stored moment.
void DailyRewardsController::Describe(TypeBuilder<DailyRewardsController>& t) {
  t.Field("rewardsPeriod", &DailyRewardsController::rewardsPeriod)
      .Field("updateDayTime", &DailyRewardsController::updateDayTime)
      .Field("rewardItemSprites", &DailyRewardsController::rewardItemSprites)
      .Field("generateDailyRewards", &DailyRewardsController::generateDailyRewards)
      .Field("generatedRewardStartValue", &DailyRewardsController::generatedRewardStartValue)
      .Field("generatedRewardStepValue", &DailyRewardsController::generatedRewardStepValue)
      .Field("generatedRewardBonusStep", &DailyRewardsController::generatedRewardBonusStep)
      .Field("mainGeneratedRewardType", &DailyRewardsController::mainGeneratedRewardType)
      .Field("bonusGeneratedRewardType", &DailyRewardsController::bonusGeneratedRewardType)
      .Field("dailyRewards", &DailyRewardsController::dailyRewards)
      .Field("dailyRewardContainer", &DailyRewardsController::dailyRewardContainer)
      .Field("offlineDialog", &DailyRewardsController::offlineDialog)
      .Field("claimButton", &DailyRewardsController::claimButton)
      .Field("useOpenButton", &DailyRewardsController::useOpenButton)
      .Field("hideOpenButtonIfRewardClaimed", &DailyRewardsController::hideOpenButtonIfRewardClaimed)
      .Field("openButton", &DailyRewardsController::openButton)
      .Field("closeDailyRewardContainerOnStart", &DailyRewardsController::closeDailyRewardContainerOnStart)
      .Field("useUIGenerator", &DailyRewardsController::useUIGenerator)
      .Field("rewardItemTemplate", &DailyRewardsController::rewardItemTemplate)
      .Field("rewardItemsContainer", &DailyRewardsController::rewardItemsContainer)
      .Field("rewardItemsMono", &DailyRewardsController::rewardItemsMono)
      .Field("useTable", &DailyRewardsController::useTable)
      .Field("uiTableScript", &DailyRewardsController::uiTableScript)
      .Field("tableGridType", &DailyRewardsController::tableGridType)
      .Field("customTableGridCols", &DailyRewardsController::customTableGridCols)
      .Field("itemsScrollView", &DailyRewardsController::itemsScrollView)
      .Field("needDragScrollView", &DailyRewardsController::needDragScrollView)
      .Field("dragScrollView", &DailyRewardsController::dragScrollView)
      .Field("cocScript", &DailyRewardsController::cocScript)
      .Field("currentRewardDay", &DailyRewardsController::currentRewardDay)
      .Field("debug", &DailyRewardsController::debug)
      .Field("debugCoundownLabel", &DailyRewardsController::debugCoundownLabel)
      .Field("isUpdated", &DailyRewardsController::isUpdated)
      .Field("needCountDown", &DailyRewardsController::needCountDown)
      .Field("needToBeCentered", &DailyRewardsController::needToBeCentered)
      .Field("updateOnce", &DailyRewardsController::updateOnce)
      .Field("prefKey", &DailyRewardsController::prefKey)
      .Field("prefTimeKey", &DailyRewardsController::prefTimeKey)
      .Method("InitRewards", &DailyRewardsController::InitRewards)
      .Method("OpenRewardsWindow", &DailyRewardsController::OpenRewardsWindow)
      .Method("CloseRewardsWindow", &DailyRewardsController::CloseRewardsWindow)
      .Method("ClaimCurrentDailyReward", &DailyRewardsController::ClaimCurrentDailyReward)
      .Method("ClaimReward", &DailyRewardsController::ClaimReward)
      .Method("Init", &DailyRewardsController::Init)
      .Method("CheckLastTime", &DailyRewardsController::CheckLastTime)
      .Method("GenerateDailyRewards", &DailyRewardsController::GenerateDailyRewards)
      .Method("UpdateDailyRewards", &DailyRewardsController::UpdateDailyRewards)
      .Method("CreateDailyRewardItemsUI", &DailyRewardsController::CreateDailyRewardItemsUI)
      .Method("UpdateDailyRewardItemsUI", &DailyRewardsController::UpdateDailyRewardItemsUI)
      .Method("ResetDailyRewards", &DailyRewardsController::ResetDailyRewards)
      .Method("SaveRewardData", &DailyRewardsController::SaveRewardData)
      .Method("UpdateLastTime", &DailyRewardsController::UpdateLastTime)
      .Method("UpdateCurrentDate", &DailyRewardsController::UpdateCurrentDate)
      .Method("UpdateAvalabilityRuntime", &DailyRewardsController::UpdateAvalabilityRuntime);
}
FW_REGISTER_COMPONENT(DailyRewardsController)

namespace {
// The bool exists only so that its initialiser registers the callback during static
// initialisation. The callback clears the static Instance, which would otherwise outlive a reset.
const bool kReset = (Engine::RegisterStaticReset([] { DailyRewardsController::Instance = nullptr; }), true);
}

void DailyRewardsController::OnCreate() {
  Instance = this;
  IDailyCalendar::instance = this;
  if (closeDailyRewardContainerOnStart) CloseRewardsWindow();
  if (!debug) {
    if (Label* label = debugCoundownLabel.Get()) label->gameObject()->SetActive(false);
  }
}

void DailyRewardsController::OnDestroy() {
  // Another controller may have registered itself before this one is destroyed, so each static
  // reference is cleared only while it still points here.
  if (Instance.Get() == this) Instance = nullptr;
  if (IDailyCalendar::instance.Get() == this) IDailyCalendar::instance = nullptr;
}

void DailyRewardsController::SetNetworkTime(DateTime time) {
  currentDate = time;
  // Nothing sets this back to false: after one online answer the clock counts as network time for
  // the life of the component.
  hasNetworkTime_ = true;
}

void DailyRewardsController::ShowOffline() {
  widgets::SetActive(dailyRewardContainer, false);
  widgets::SetActive(offlineDialog, true);
}

// ---- Opening and closing.

void DailyRewardsController::InitRewards() {
  // The window starts in its offline state with claiming disabled, and only an online answer swaps
  // the panels, so the player cannot claim against an old clock while the request is pending.
  if (ClaimButton* button = claimButton.Get()) button->DisableButton();
  widgets::SetActive(dailyRewardContainer, false);
  widgets::SetActive(offlineDialog, true);
  FetchNetworkTime(&DailyRewardsController::OpenOnline, "FalseInit!");
}

void DailyRewardsController::OpenOnline() {
  // Init comes first so that the container is shown with its days already filled.
  Init();
  widgets::SetActive(dailyRewardContainer, true);
  widgets::SetActive(offlineDialog, false);
}

void DailyRewardsController::FetchNetworkTime(void (DailyRewardsController::*online)(), const char* offlineLine) {
  // The answer may arrive after the controller is destroyed, so the callback holds a Ref and gives
  // up when it no longer resolves.
  Ref<DailyRewardsController> self(this);
  InternetTime::GetInternetTimeSafe(this, [self, online, offlineLine](NetworkTime answer) {
    DailyRewardsController* c = self.Get();
    if (!c) return;
    // An answer that is not from the network leaves the clock untouched and skips the online step,
    // so no day logic runs on device time.
    if (!answer.fromNetwork) {
      if (offlineLine) Log::Info(offlineLine);
      c->ShowOffline();
      return;
    }
    // The clock is set before the online step because the steps passed in compare or store
    // currentDate.
    c->SetNetworkTime(answer.time);
    if (online) (c->*online)();
  });
}

void DailyRewardsController::CloseRewardsWindow() {
  widgets::SetActive(dailyRewardContainer, false);
  widgets::SetActive(offlineDialog, false);
}

void DailyRewardsController::Init() {
  // The stored day is the one last claimed, and CheckLastTime steps on from it in memory only.
  // Reloading keeps repeated openings from adding up: with 2 stored, each opening on the next day
  // gives 3, where without the reload a second one would give 4.
  currentRewardDay = LoadRewardData();
  CheckLastTime();
  GenerateDailyRewards();
  CreateDailyRewardItemsUI();
  if (!needDragScrollView) widgets::SetActive(dragScrollView, false);
  UpdateOpenButton();
}

void DailyRewardsController::UpdateOpenButton() {
  // With debug on, a claimed day does not hide the button; useOpenButton set to false still does.
  if (!useOpenButton || (hideOpenButtonIfRewardClaimed && ClaimToday() && !debug))
    widgets::SetActive(openButton, false);
}

// 0 stands both for nothing claimed yet and for the first day claimed last. CheckLastTime tells
// them apart by whether a claim moment is stored.
int DailyRewardsController::LoadRewardData() const { return Prefs::GetInt(prefKey, 0); }

bool DailyRewardsController::ClaimToday() const {
  // The list can still be empty before the first opening, and then no day counts as claimed.
  if (currentRewardDay < 0 || currentRewardDay >= static_cast<int>(dailyRewards.size())) return false;
  return dailyRewards[static_cast<std::size_t>(currentRewardDay)].rewardClaimed;
}

// ---- Day logic.

void DailyRewardsController::CheckLastTime() {
  // No stored moment means no claim in this cycle: the day stays where it is and the running clock
  // stays off.
  needCountDown = Prefs::HasKey(prefTimeKey);
  if (!needCountDown) return;
  const std::optional<DateTime> stored = Prefs::GetDateTime(prefTimeKey);
  if (!stored) {
    // A damaged moment cannot say which day it is: the cycle starts again, as after a missed day.
    Log::Warning("DailyRewardsController: \"" + prefTimeKey + "\" is not a stored date-time; the cycle starts again");
    ResetDailyRewards();
    isUpdated = true;
    return;
  }
  nextClaimDate = *stored;
  difference = currentDate - nextClaimDate;
  // Seconds since the next reward opened. After a claim on Monday at 15:00 that moment is Tuesday
  // 00:00, so with the default window Monday 20:00 gives -14400 (wait), Tuesday 10:00 gives 36000
  // (next day) and Wednesday 10:00 gives 122400 (start again).
  const double d = difference.TotalSeconds();
  if (d < 0) {
    // Clearing the flag lets the running clock ask again. If frame time ran ahead and the network
    // answer is still before the opening moment, the next crossing triggers another check.
    isUpdated = false;
    if (ClaimButton* button = claimButton.Get()) button->DisableButton();
  } else if (d < updateDayTime) {
    // Days count from 0, so in a week index 5 steps to 6, while index 6 has finished the cycle and
    // starts it again.
    if (currentRewardDay < periodDays() - 1) {
      currentRewardDay += 1;
      if (ClaimButton* button = claimButton.Get()) button->EnableButton();
    } else {
      ResetDailyRewards();
    }
    isUpdated = true;
  } else if (d > updateDayTime) {
    ResetDailyRewards();
    isUpdated = true;
  }
}

void DailyRewardsController::GenerateDailyRewards() {
  if (generateDailyRewards) {
    dailyRewards.clear();
    // Both series grow by one more step each time: 100, 150, 250, 400, 600, 850, ...
    int main = generatedRewardStartValue;
    int bonus = generatedRewardStartValue;
    int r = 0;
    int b = 0;
    for (int n = 1; n <= periodDays(); ++n) {
      DailyRewardItem day;
      // The zero test guards the modulo and also turns bonus days off. With the defaults day 7 is
      // the first bonus and pays 100 Crystals. In a month day 8 resumes the main series at 850 +
      // 50 * 6 = 1150, and day 14 pays 150 Crystals, because each series keeps its own counter.
      const bool isBonus = generatedRewardBonusStep != 0 && n % generatedRewardBonusStep == 0;
      int value = 0;
      if (!isBonus) {
        main += generatedRewardStepValue * r;
        value = main;
        day.rewardType = mainGeneratedRewardType;
        ++r;
      } else {
        bonus += generatedRewardStepValue * b;
        value = bonus;
        day.rewardType = bonusGeneratedRewardType;
        ++b;
      }
      day.rewardValue = std::to_string(value);
      day.name = std::string(EnumNames<DailyRewardType>::names[static_cast<std::size_t>(day.rewardType)]) + "_" +
                 day.rewardValue;
      // UpdateDailyRewards below looks the icons up again, which also covers a list set up in the
      // scene rather than generated.
      day.rewardIcon = GetRewardIconByType(day.rewardType);
      dailyRewards.push_back(std::move(day));
    }
  }
  UpdateDailyRewards();
}

void DailyRewardsController::UpdateDailyRewards() {
  if (dailyRewards.empty()) {
    Log::Error("Daily Rewards List is Empty!!!");
    return;
  }
  for (std::size_t i = 0; i < dailyRewards.size(); ++i) {
    DailyRewardItem& day = dailyRewards[i];
    day.rewardIcon = GetRewardIconByType(day.rewardType);
    // Prefs decides here, not the flag in memory, so a claim has to be saved before this runs or
    // the day turns claimable again.
    day.rewardClaimed = Prefs::GetInt(Prefs::Key(prefKey + "_", static_cast<int64_t>(i)), 0) == 1;
    // At most one day is active: the current one, if unclaimed. This loop only enables the button;
    // disabling it is left to the opening, the claim and CheckLastTime.
    if (static_cast<int>(i) == currentRewardDay && !day.rewardClaimed) {
      day.rewardActive = true;
      if (ClaimButton* button = claimButton.Get()) button->EnableButton();
    } else {
      day.rewardActive = false;
    }
  }
}

void DailyRewardsController::ResetDailyRewards() {
  needCountDown = false;
  Prefs::DeleteKey(prefKey);
  Prefs::DeleteKey(prefTimeKey);
  // The flags of the whole period go, or days claimed in the last cycle would show as claimed in
  // the new one.
  for (int i = 0; i < periodDays(); ++i) {
    const std::string key = Prefs::Key(prefKey + "_", i);
    if (Prefs::HasKey(key)) Prefs::DeleteKey(key);
  }
  currentRewardDay = 0;
  // The stored moment was deleted above, so this returns at its first check. That also ends the
  // recursion when CheckLastTime itself called the reset.
  CheckLastTime();
  // Met while the window opens, before the days are generated: they are made right after.
  if (!dailyRewards.empty()) {
    UpdateDailyRewards();
    UpdateDailyRewardItemsUI();
  }
  if (ClaimButton* button = claimButton.Get()) button->EnableButton();
}

// ---- Displays.

void DailyRewardsController::InitDisplay(DailyRewardItemMono& display, int index) {
  // The index counts from 0 and must lie inside dailyRewards; the callers bound it. The display
  // gets index + 1 as its day number.
  const DailyRewardItem& day = dailyRewards[static_cast<std::size_t>(index)];
  // A reward the game cannot pay is not offered: its value stays hidden.
  const std::string& value = DailyRewardClaimController::PaysOut(day.rewardType) ? day.rewardValue : std::string("-1");
  display.InitItem(index + 1, day.rewardIcon, day.rewardClaimed, day.rewardActive, value);
}

void DailyRewardsController::CreateDailyRewardItemsUI() {
  if (ScrollView* view = itemsScrollView.Get()) {
    view->contentPivot = tableGridType == TableGridType::Custom ? UiPivot::Center : UiPivot::Left;
  }
  if (useTable) {
    if (Table* table = uiTableScript.Get())
      table->columns = tableGridType == TableGridType::Custom ? customTableGridCols : 0;
  }
  if (useUIGenerator) {
    // The window may be opened many times: the displays of the last opening go.
    for (const Ref<DailyRewardItemMono>& old : rewardItemsMono) {
      if (DailyRewardItemMono* display = old.Get()) {
        // Hiding the old display first takes it off the screen whenever Destroy takes effect.
        display->gameObject()->SetActive(false);
        Destroy(display->gameObject());
      }
    }
    rewardItemsMono.clear();
    GameObject* templ = rewardItemTemplate.Get();
    Transform* parent = rewardItemsContainer ? rewardItemsContainer->transform() : nullptr;
    // The shorter of the two bounds the loop: a month with 7 listed rewards shows 7 days and logs
    // the error, while a week with 10 shows the first 7.
    const int days = std::min(periodDays(), static_cast<int>(dailyRewards.size()));
    if (days < periodDays()) Log::Error("Daily Rewards List has fewer days than the period; the rest are not shown");
    for (int i = 0; templ && i < days; ++i) {
      GameObject* copy = Instantiate(templ, parent);
      copy->SetActive(true);
      DailyRewardItemMono* display = copy->GetComponent<DailyRewardItemMono>();
      if (!display) {
        Log::Error("rewardItemTemplate has no DailyRewardItemMono");
        Destroy(copy);
        // Each copy comes from the same template, so the remaining ones would fail in the same
        // way.
        break;
      }
      copy->name = "Day" + std::to_string(i + 1);
      InitDisplay(*display, i);
      rewardItemsMono.emplace_back(display);
    }
    needToBeCentered = true;
    return;
  }
  // Without the generator the displays are placed by hand and paired with rewards by index, so on
  // a mismatch none is filled.
  if (rewardItemsMono.size() != dailyRewards.size()) {
    Log::Error("rewardItemsMono items count != dailyRewards items count!!");
    return;
  }
  for (std::size_t i = 0; i < rewardItemsMono.size(); ++i) {
    if (DailyRewardItemMono* display = rewardItemsMono[i].Get()) InitDisplay(*display, static_cast<int>(i));
  }
}

void DailyRewardsController::UpdateDailyRewardItemsUI() {
  // The generator may have made fewer displays than there are rewards, so only the pairs that
  // exist are refreshed.
  const std::size_t count = std::min(rewardItemsMono.size(), dailyRewards.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (DailyRewardItemMono* display = rewardItemsMono[i].Get()) InitDisplay(*display, static_cast<int>(i));
  }
  needToBeCentered = true;
}

void DailyRewardsController::OnLateUpdate() {
  if (!needToBeCentered) return;
  // The flag gathers the requests of a frame, so several refreshes lead to one centring.
  needToBeCentered = false;
  // The first pass lays out the table and resets the scroll before centring, which would otherwise
  // aim at positions that then change.
  if (updateOnce) {
    updateOnce = false;
    if (useTable) {
      if (Table* table = uiTableScript.Get()) table->Reposition();
    }
    if (ScrollView* view = itemsScrollView.Get()) view->ResetPosition();
  }
  // Only the one-row strip is centred on the current day; a custom grid stops here.
  if (tableGridType != TableGridType::OneRow) return;
  CenterOnChild* center = cocScript.Get();
  if (!center || currentRewardDay < 0 || currentRewardDay >= static_cast<int>(rewardItemsMono.size())) return;
  if (DailyRewardItemMono* display = rewardItemsMono[static_cast<std::size_t>(currentRewardDay)].Get()) {
    center->CenterOn(display->transform());
    // The first and last days sit at the edges rather than leave the strip half empty.
    if (ScrollView* view = itemsScrollView.Get()) view->RestrictWithinBounds();
  }
}

std::vector<std::string> DailyRewardsController::GetRewardIconByType(DailyRewardType type) const {
  for (const DailyRewardSprite& entry : rewardItemSprites) {
    if (entry.type == type) return entry.activeIcons;
  }
  // A type without an entry gets no icons, and the display then keeps the sprite it has.
  return {};
}

Asset<AudioClip> DailyRewardsController::GetRewardSoundByType(DailyRewardType type) const {
  for (const DailyRewardSprite& entry : rewardItemSprites) {
    // An entry without a sound is passed over, so a later entry of the same type can supply it.
    // The icon lookup stops at the first match instead.
    if (entry.type == type && entry.getRewardSound) return entry.getRewardSound;
  }
  return {};
}

// ---- Claiming.

void DailyRewardsController::ClaimCurrentDailyReward() {
  // Disabled before the request goes out, so that a second press does not start another claim
  // while the answer is pending.
  if (ClaimButton* button = claimButton.Get()) button->DisableButton();
  FetchNetworkTime(&DailyRewardsController::ClaimOnline, nullptr);
}

void DailyRewardsController::ClaimOnline() {
  // Arms the running clock again, so that a calendar left running past midnight asks for the time
  // and moves to the next day.
  isUpdated = false;
  if (currentRewardDay < 0 || currentRewardDay >= static_cast<int>(dailyRewards.size())) {
    Log::Error("DailyRewardsController: no day " + std::to_string(currentRewardDay) + " to claim");
    return;
  }
  DailyRewardItem& day = dailyRewards[static_cast<std::size_t>(currentRewardDay)];
  day.ClaimReward();
  if (Asset<AudioClip> sound = GetRewardSoundByType(day.rewardType)) {
    if (SoundPlayer* player = SoundPlayer::Instance.Get()) player->PlaySound(sound, 1.0f);
  }
  // Runs after ClaimReward because ClaimToday reads the flag that call sets.
  UpdateOpenButton();
  // Saving must come before the refresh: UpdateDailyRewards takes the claimed flags from Prefs and
  // would otherwise offer the day just paid once more.
  SaveRewardData();
  UpdateDailyRewards();
  UpdateDailyRewardItemsUI();
}

void DailyRewardsController::SaveRewardData() {
  UpdateLastTime();
  // Stores the day just claimed, not the next one; CheckLastTime makes the step once the next
  // reward has opened.
  Prefs::SetInt(prefKey, currentRewardDay);
  Prefs::SetInt(Prefs::Key(prefKey + "_", currentRewardDay), 1);
  Prefs::Save();
}

// Outside debug the parts are filled up to midnight: at 15:20:30 adding 8 hours, 39 minutes and 30
// seconds gives 00:00:00 of the next day. A claim exactly at midnight gets the following midnight,
// 24 hours on.
void DailyRewardsController::UpdateLastTime() {
  if (debug) {
    // In debug the wait is updateDayTime itself, so a small value lets a tester walk through the
    // cycle quickly.
    nextClaimDate = currentDate.AddSeconds(updateDayTime);
  } else {
    // The next local midnight; a fraction of a second in currentDate stays.
    nextClaimDate = currentDate.AddHours(23 - currentDate.Hour())
                        .AddMinutes(59 - currentDate.Minute())
                        .AddSeconds(60 - currentDate.Second());
  }
  Prefs::SetDateTime(prefTimeKey, nextClaimDate);
  needCountDown = true;
}

// ---- The running clock.

void DailyRewardsController::UpdateCurrentDate() { currentDate = currentDate.AddSeconds(Time::deltaTime()); }

void DailyRewardsController::OnUpdate() { UpdateAvalabilityRuntime(); }

void DailyRewardsController::UpdateAvalabilityRuntime() {
  // Until a claim moment is stored there is nothing to count towards, and currentDate stands
  // still. A claim fetches a fresh time, so it does not depend on this clock.
  if (!needCountDown) return;
  UpdateCurrentDate();
  difference = currentDate - nextClaimDate;
  if (Label* label = debugCoundownLabel.Get())
    label->SetText(std::to_string(static_cast<int64_t>(difference.TotalSeconds())));
  if (ClaimToday()) {
    if (difference.Ticks() >= 0 && !isUpdated) {
      // Set before the request so that the following frames do not send another while the answer
      // is pending.
      isUpdated = true;
      FetchNetworkTime(&DailyRewardsController::ResyncOnline, nullptr);
    }
  } else if (difference.TotalSeconds() >= updateDayTime) {
    // The open day was not claimed within its window, so the cycle starts again. The reset turns
    // needCountDown off, which keeps this from repeating every frame.
    ResetDailyRewards();
  }
}

void DailyRewardsController::ResyncOnline() {
  // Must run first, since it chooses the day the next two calls mark and show. After day index 2
  // was claimed it moves to 3, whose flag is not stored, so that day becomes active.
  CheckLastTime();
  UpdateDailyRewards();
  UpdateDailyRewardItemsUI();
}

void DailyRewardsController::OnApplicationPause(bool paused) {
  // Only a calendar that runs on network time has a clock to correct; one never opened online
  // would only show its offline dialog over whatever the player resumes to.
  if (paused || !hasNetworkTime_) return;
  // Only the clock is corrected here. If the next reward opened or lapsed during the pause, the
  // check in a following frame finds it from the new currentDate.
  FetchNetworkTime(nullptr, nullptr);
}

}  // namespace fw::game
