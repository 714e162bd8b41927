/*
 * Builds the achievement rows from records, picks three daily records per local date, and passes
 * progress to rows by type. OnCreate publishes the instance and may redraw the daily slots once;
 * the rows are built by Init at the end of the frame in which OnStart runs, and a re-count
 * follows. After that OnUpdate watches the date and replaces only the daily rows. The chosen
 * slots, the draw date and each row's progress live in Prefs, so keys must be written before the
 * rows that load them are built.
 */
#include "game/economy/AchieveManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/device/Clock.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Instantiate.h"
#include "engine/ui/Grid.h"
#include "engine/ui/UiSprite.h"
#include "game/economy/Achieve.h"
#include "game/economy/LockItem.h"
#include "game/shell/Widgets.h"

namespace fw::game {
namespace {

constexpr const char* kOtherGamesLevelKeys[] = {"VormelGame_CurrentLevel", "Tressik_CurrentLevel",
                                                "QZ_Controller_CurrentLevel", "ZN_CurrentPlayerLevel"};
constexpr int kFamilyGames = 4;

// Whole days counted from tick zero, so two times on one date give the same number and 23:59 and
// 00:00 differ by one. The argument must already be local time.
int DayNumber(DateTime local) { return static_cast<int>(local.Ticks() / TimeSpan::kTicksPerDay); }

}  // namespace

bool IsTimeAchieve(TypeAchive type) {
  switch (type) {
    case TypeAchive::Vormel_TimeInGame:
    case TypeAchive::DrawTimeInGame:
    case TypeAchive::Daily_TimeInGame:
    case TypeAchive::Daily_Vormel_TimeInGame:
    case TypeAchive::Daily_Tressik_TimeInGame:
    case TypeAchive::Daily_GameQZ_TimeInGame:
    case TypeAchive::Daily_RJ_TimeInGame: return true;
    default: return false;
  }
}

std::string_view AchieveTypeName(TypeAchive type) {
  const auto& names = EnumNames<TypeAchive>::names;
  // The value is used as an index, so the name list must keep the order of the enumerators. A
  // negative value turns into a huge index in the cast and ends up as "Unknown" like one past the
  // end.
  const auto i = static_cast<std::size_t>(type);
  return i < names.size() ? names[i] : std::string_view("Unknown");
}

void ChangeableAchieveSettings::DescribeRecord(TypeBuilder<ChangeableAchieveSettings>& t) {
  t.Field("_typeAchieve", &ChangeableAchieveSettings::_typeAchieve)
      .Field("preferenceKeys", &ChangeableAchieveSettings::preferenceKeys);
}

void AchieveManager::AchieveInfo::DescribeRecord(TypeBuilder<AchieveInfo>& t) {
  t.Field("typeAchive", &AchieveInfo::typeAchive)
      .Field("icon", &AchieveInfo::icon)
      .Field("levels", &AchieveInfo::levels)
      .Field("rewards", &AchieveInfo::rewards)
      .Field("typeReward", &AchieveInfo::typeReward);
}

void AchieveManager::AchieveTitle::DescribeRecord(TypeBuilder<AchieveTitle>& t) {
  t.Field("type", &AchieveTitle::type).Field("text", &AchieveTitle::text);
}

void AchieveManager::Describe(TypeBuilder<AchieveManager>& t) {
  t.Field("isInit", &AchieveManager::isInit)
      .Field("achieveTemplate", &AchieveManager::achieveTemplate)
      .Field("dailyAchieveTemplate", &AchieveManager::dailyAchieveTemplate)
      .Field("achieveInfos", &AchieveManager::achieveInfos)
      .Field("achieves", &AchieveManager::achieves)
      .Field("achievementsWindow", &AchieveManager::achievementsWindow)
      .Field("achievesGrid", &AchieveManager::achievesGrid)
      .Field("spriteMoney", &AchieveManager::spriteMoney)
      .Field("spriteCrystal", &AchieveManager::spriteCrystal)
      .Field("curDailyAchieveInfos", &AchieveManager::curDailyAchieveInfos)
      .Field("achieves_Daily", &AchieveManager::achieves_Daily)
      .Field("allDailyAchieveInfos", &AchieveManager::allDailyAchieveInfos)
      .Field("prefTimeKey", &AchieveManager::prefTimeKey)
      .Field("isDebug", &AchieveManager::isDebug)
      .Field("cas", &AchieveManager::cas)
      .Field("achievementNames", &AchieveManager::achievementNames)
      .Method("CheckAchieve_Daily_Play4Games", &AchieveManager::CheckAchieve_Daily_Play4Games)
      .Method("CheckAchieve_AllGames_LevelReached", &AchieveManager::CheckAchieve_AllGames_LevelReached)
      .Method("CheckChangeableAchievements", &AchieveManager::CheckChangeableAchievements)
      .Method("OpenAchievementsWindow", &AchieveManager::OpenAchievementsWindow)
      .Method("CloseAchievementsWindow", &AchieveManager::CloseAchievementsWindow)
      .Method("NewDay", &AchieveManager::NewDay)
      .Method("ResetDailyAfterPatch", &AchieveManager::ResetDailyAfterPatch)
      .Method("ResetDailyAchievement", &AchieveManager::ResetDailyAchievement)
      .Method("LoadCurrentDailyAchieveInfos", &AchieveManager::LoadCurrentDailyAchieveInfos)
      .Method("TryInitDailyAchievements", &AchieveManager::TryInitDailyAchievements)
      .Method("Init_DailyAchievements", &AchieveManager::Init_DailyAchievements)
      .Method("Init", &AchieveManager::Init);
}
FW_REGISTER_COMPONENT(AchieveManager)

std::string AchieveManager::LevelKey(TypeAchive type) { return "achieve_level_" + std::string(AchieveTypeName(type)); }
std::string AchieveManager::RewardKey(TypeAchive type) {
  return "achieve_reward_" + std::string(AchieveTypeName(type));
}

// ---------------------------------------------------------------------------------------------
// Lifecycle.

void AchieveManager::OnCreate() {
  Instance = this;
  IMoneyAchievements::instance = this;
  // Has to run before the rows are built, because they read the keys it resets.
  ResetDailyAfterPatch();
}

void AchieveManager::OnDestroy() {
  // Clears the pointer only while it still names this object, so a manager that has since taken
  // over stays published.
  if (Instance.Get() == this) Instance = {};
  if (IMoneyAchievements::instance.Get() == this) IMoneyAchievements::instance = {};
}

void AchieveManager::OnEnable() { LockItem::OnLockItemUnlock.Add(this, &AchieveManager::CheckChangeableAchievements); }

void AchieveManager::OnDisable() {
  LockItem::OnLockItemUnlock.Remove(this, &AchieveManager::CheckChangeableAchievements);
}

void AchieveManager::OnStart() { StartRoutine(InitAtEndOfFrame()); }

Routine AchieveManager::InitAtEndOfFrame() {
  co_await EndOfFrame{};
  Init();
  // Must follow Init: the re-count returns at once until isInit is set.
  CheckChangeableAchievements();
}

// When the pool is too small for a first draw, drawnDay_ stays at -1 and this check never retries
// it.
void AchieveManager::OnUpdate() {
  // A new local date while the game runs (midnight, or a clock moved) draws the day's rows anew.
  if (!isInit || drawnDay_ < 0 || DayNumber(Clock::Now()) == drawnDay_) return;
  // The old row objects are destroyed here because Init_DailyAchievements only drops its
  // references to them. Removing them before the redraw also keeps an old row from saving
  // yesterday's progress over the keys that are about to be reset.
  for (const auto& row : achieves_Daily)
    if (Achieve* a = row.Get()) Destroy(a->gameObject());
  achieves_Daily.clear();
  TryInitDailyAchievements();
  if (Grid* grid = achievesGrid.Get()) grid->repositionNow = true;
}

// ---------------------------------------------------------------------------------------------
// Rows.

std::string AchieveManager::NameOf(TypeAchive type) const {
  // The first matching title with text wins. Without one the name is built from the enum value,
  // such as "Achievement_1" for CollectCrystal.
  for (const AchieveTitle& title : achievementNames)
    if (title.type == type && !title.text.empty()) return title.text;
  return "Achievement_" + std::to_string(static_cast<int>(type));
}

// Returns null, after logging, when the row cannot be made, and callers then leave it out of their
// lists. A maxLevels of SIZE_MAX means no limit and no expected number of targets.
Achieve* AchieveManager::BuildRow(const GameObject* rowTemplate, const AchieveInfo& info, std::size_t maxLevels) {
  if (!rowTemplate || !achievesGrid) {
    Log::Error("AchieveManager: no row template or no grid; achievement " +
               std::string(AchieveTypeName(info.typeAchive)) + " has no row");
    return nullptr;
  }
  GameObject* copy = Instantiate(rowTemplate, achievesGrid->transform());
  Achieve* row = copy->GetComponent<Achieve>();
  if (!row) {
    Log::Error("AchieveManager: the row template carries no Achieve");
    // Without this a copy that nobody refers to would remain under the grid.
    Destroy(copy);
    return nullptr;
  }
  row->type = info.typeAchive;
  row->achieveName = NameOf(info.typeAchive);
  if (!info.icon.empty()) widgets::SetSprite(row->icon, info.icon);
  // With a limit of five, a record of seven targets keeps its first five, while one of three keeps
  // all three and is logged.
  const std::size_t n = std::min(info.levels.size(), maxLevels);
  if (maxLevels != SIZE_MAX && info.levels.size() < maxLevels) {
    Log::Error("AchieveManager: achievement " + std::string(AchieveTypeName(info.typeAchive)) + " has " +
               std::to_string(info.levels.size()) + " targets, expected " + std::to_string(maxLevels));
  }
  row->levels.assign(info.levels.begin(), info.levels.begin() + static_cast<std::ptrdiff_t>(n));
  row->rewards.clear();
  for (std::size_t i = 0; i < std::min(info.rewards.size(), maxLevels); ++i) row->rewards.push_back(info.rewards[i]);
  if (row->rewards.size() < row->levels.size()) {
    Log::Error("AchieveManager: achievement " + std::string(AchieveTypeName(info.typeAchive)) +
               " has fewer rewards than targets; the targets without a reward pay nothing");
  }
  row->typeReward = info.typeReward;
  // Goes last: Load needs the type for its keys and ends in UpdateUI, which draws from the name,
  // targets and rewards set above.
  row->Load();
  return row;
}

// Meant to run once, since clearing the lists forgets earlier rows without destroying their
// objects. isInit is set at the end because it opens the way for the window, the date check and
// the re-count, which all expect finished rows.
void AchieveManager::Init() {
  TryInitDailyAchievements();
  achieves.clear();
  for (const AchieveInfo& info : achieveInfos) {
    if (Achieve* row = BuildRow(achieveTemplate.Get(), info, kPermanentLevels)) achieves.push_back(row);
  }
  // The grid laid out its children before its first frame, when the rows did not exist yet.
  if (Grid* grid = achievesGrid.Get()) grid->repositionNow = true;
  isInit = true;
}

void AchieveManager::Init_DailyAchievements() {
  achieves_Daily.clear();
  for (const AchieveInfo& info : curDailyAchieveInfos) {
    if (Achieve* row = BuildRow(dailyAchieveTemplate.Get(), info, SIZE_MAX)) achieves_Daily.push_back(row);
  }
}

// Permanent rows are searched first, so they win if a type is in both lists. Rows already marked
// for destruction are skipped, as they can outlive the Destroy call for a while. The result is
// null when no row has the type.
Achieve* AchieveManager::GetAchieveWithType(TypeAchive type) const {
  for (const auto* list : {&achieves, &achieves_Daily})
    for (const auto& row : *list)
      if (Achieve* a = row.Get(); a && !a->IsDestroying() && a->type == type) return a;
  return nullptr;
}

// Relies on the isCanGet flag that each row set in its last UpdateUI; progress is not compared
// again here.
bool AchieveManager::IsHaveAchieveCanTake() const {
  for (const auto* list : {&achieves, &achieves_Daily})
    for (const auto& row : *list)
      if (const Achieve* a = row.Get(); a && !a->IsDestroying() && a->isCanGet) return true;
  return false;
}

void AchieveManager::AddLevel(TypeAchive type, float val) {
  // Progress for a type without a row is dropped, for example a daily type that was not drawn
  // today.
  tempAchieve = GetAchieveWithType(type);
  if (Achieve* row = tempAchieve.Get()) row->AddLevel(val);
}

void AchieveManager::AddLevel(TypeAchive type, int val) {
  tempAchieve = GetAchieveWithType(type);
  if (Achieve* row = tempAchieve.Get()) row->AddLevel(val);
}

void AchieveManager::SetLevel(TypeAchive type, int val) {
  tempAchieve = GetAchieveWithType(type);
  if (Achieve* row = tempAchieve.Get()) row->SetLevel(val);
}

void AchieveManager::OpenAchievementsWindow() {
  if (isInit) widgets::SetActive(achievementsWindow, true);
}

void AchieveManager::CloseAchievementsWindow() { widgets::SetActive(achievementsWindow, false); }

// ---------------------------------------------------------------------------------------------
// The daily draw.

void AchieveManager::ResetDailyAfterPatch() {
  // A nonzero flag means the one-time reset has already run on this device. The flag is written
  // last, so a run cut short is repeated rather than skipped. The draw date is left alone: if it
  // is today's, the slots drawn here are the ones loaded.
  if (Prefs::GetInt(kRelease1Key, 0) != 0) return;
  for (int i = 0; i < countDailyAchieves; ++i) Prefs::DeleteKey(Prefs::Key(kDailySlotPrefix, i));
  ResetDailyAchievement();
  Prefs::SetInt(kRelease1Key, 1);
}

void AchieveManager::ResetDailyAchievement() {
  const std::size_t pool = allDailyAchieveInfos.size();
  usingDailyAchieves.assign(pool, false);
  // With fewer entries than slots, the search below for an unused entry could never finish.
  if (pool < static_cast<std::size_t>(countDailyAchieves)) return;
  for (int slot = 0; slot < countDailyAchieves; ++slot) {
    int index = 0;
    do {
      // Draws again until the entry is new for this day. If entries 1 and 4 are taken and 1 comes
      // up, it is rejected; the size check above guarantees that a free entry remains.
      index = Random::Range(0, static_cast<int>(pool));
    } while (usingDailyAchieves[static_cast<std::size_t>(index)]);
    Prefs::SetInt(Prefs::Key(kDailySlotPrefix, slot), index);
    const TypeAchive type = allDailyAchieveInfos[static_cast<std::size_t>(index)].typeAchive;
    // An entry may have been drawn on an earlier day, so its stored progress and reward count go
    // back to zero before a row loads them.
    Prefs::SetFloat(LevelKey(type), 0.0f);
    Prefs::SetInt(RewardKey(type), 0);
    usingDailyAchieves[static_cast<std::size_t>(index)] = true;
  }
}

void AchieveManager::LoadCurrentDailyAchieveInfos() {
  curDailyAchieveInfos.clear();
  const std::size_t pool = allDailyAchieveInfos.size();
  usingDailyAchieves.assign(pool, false);
  for (int slot = 0; slot < countDailyAchieves; ++slot) {
    // A missing slot reads as 0. If all three were missing, slot 0 would use entry 0 and the other
    // two would be refused as duplicates, leaving one daily record.
    const int index = Prefs::GetInt(Prefs::Key(kDailySlotPrefix, slot), 0);
    if (index < 0 || static_cast<std::size_t>(index) >= pool) {
      Log::Warning("AchieveManager: daily slot " + std::to_string(slot) + " names entry " + std::to_string(index) +
                   " of a pool of " + std::to_string(pool) + "; the slot stays empty");
      continue;
    }
    if (usingDailyAchieves[static_cast<std::size_t>(index)]) {
      Log::Error("Daily Achievements is same");
      continue;
    }
    usingDailyAchieves[static_cast<std::size_t>(index)] = true;
    curDailyAchieveInfos.push_back(allDailyAchieveInfos[static_cast<std::size_t>(index)]);
  }
}

void AchieveManager::NewDay() {
  for (int i = 0; i < kFamilyGames; ++i) Prefs::SetInt(Prefs::Key(kPlay4GamesPrefix, i), 0);
}

// Restores today's draw or makes a new one, then builds the daily rows. It does not remove row
// objects from an earlier draw, so the caller has to do that first.
void AchieveManager::TryInitDailyAchievements() {
  if (allDailyAchieveInfos.size() < static_cast<std::size_t>(countDailyAchieves)) {
    Log::Error("allDailyAchieveInfos.Count < countDailyAchieves");
    return;
  }
  // The clock is read once, so the comparison, the stored date and drawnDay_ agree even if
  // midnight passes during the call.
  currentDate = Clock::Now();
  std::optional<DateTime> stored = Prefs::GetDateTime(prefTimeKey);
  if (!stored && Prefs::HasKey(prefTimeKey)) {
    Log::Warning("AchieveManager: \"" + prefTimeKey + "\" holds no stored date-time; taken as never drawn");
  }
  // A missing or unreadable date becomes the minimum value, which does not match today and so
  // leads to a draw.
  const DateTime drawn = stored ? Clock::ToLocal(*stored) : DateTime::MinValue();
  // Calendar dates are compared, not elapsed time: a draw at 23:50 is replaced at 00:10, while one
  // at 00:10 still holds at 23:50. Any different date counts, including an earlier one after the
  // clock was moved back.
  if (drawn.Date() == currentDate.Date()) {
    LoadCurrentDailyAchieveInfos();
  } else {
    ResetDailyAchievement();
    LoadCurrentDailyAchieveInfos();
    NewDay();
    // The date is stored after the slots and counters, so an interrupted draw is made again at the
    // next start instead of being taken as complete.
    Prefs::SetDateTime(prefTimeKey, currentDate);
  }
  drawnDay_ = DayNumber(currentDate);
  Init_DailyAchievements();
}

// ---------------------------------------------------------------------------------------------
// Re-counted achievements.

void AchieveManager::CheckChangeableAchievements() {
  // Unlocks before the rows exist (items set up in the first frame) are counted by the re-count
  // that follows Init.
  if (!isInit) return;
  // Rebuilds targets and progress from the keys on every call. The level is replaced rather than
  // increased, so repeated calls do not count an unlock twice.
  for (std::size_t k = 0; k < cas.size(); ++k) {
    Achieve* row = GetAchieveWithType(cas[k]._typeAchieve);
    if (!row) {
      Log::Error("Achieve Not Found " + std::to_string(k));
      continue;
    }
    const auto& keys = cas[k].preferenceKeys;
    const int n = static_cast<int>(keys.size());
    int count = 0;
    // Only a stored value of exactly 1 counts as unlocked.
    for (const std::string& key : keys)
      if (Prefs::GetInt(key, 0) == 1) ++count;
    if (row->levels.size() < kPermanentLevels) row->levels.resize(kPermanentLevels);
    for (int m = 0; m < static_cast<int>(kPermanentLevels); ++m) {
      // Targets are fifths of the number of keys, cut to whole numbers: 12 keys give 2, 4, 7, 9
      // and 12. The minimum of 1 keeps a short list from having a target that is met with nothing
      // unlocked, so 3 keys give 1, 1, 1, 2 and 3.
      const float target = static_cast<float>(n) * 0.2f * static_cast<float>(m + 1);
      row->levels[static_cast<std::size_t>(m)] = std::max(1.0f, std::trunc(target));
    }
    row->level = static_cast<float>(count);
    // Save must come before Load, which reads the level back from Prefs and would otherwise bring
    // back the old count. The number of rewards taken is written unchanged.
    row->Save();
    row->UpdateUI();
    row->Load();
  }
}

void AchieveManager::CheckAchieve_Daily_Play4Games() {
  Achieve* row = GetAchieveWithType(TypeAchive::Daily_Play4Games);
  if (!row) {
    Log::Error("Achieve Not Found");
    return;
  }
  // Counts the flags that NewDay clears at each new draw, so the level runs from 0 to 4 and starts
  // over with the date.
  int played = 0;
  for (int i = 0; i < kFamilyGames; ++i)
    if (Prefs::GetInt(Prefs::Key(kPlay4GamesPrefix, i), 0) == 1) ++played;
  row->level = static_cast<float>(played);
  row->Save();
  row->UpdateUI();
  row->Load();
}

void AchieveManager::CheckAchieve_AllGames_LevelReached() {
  Achieve* row = GetAchieveWithType(TypeAchive::AllGames_LevelReached);
  if (!row) return;
  // The slowest game decides, so a target is met only when all four have reached it. A game
  // without a stored level counts as 1: levels 7, 3 and 12 with one missing give 1.
  int lowest = Prefs::GetInt(kOtherGamesLevelKeys[0], 1);
  for (const char* key : kOtherGamesLevelKeys) lowest = std::min(lowest, Prefs::GetInt(key, 1));
  row->level = static_cast<float>(lowest);
  row->Save();
  row->UpdateUI();
  row->Load();
}

}  // namespace fw::game
