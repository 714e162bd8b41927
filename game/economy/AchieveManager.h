// The achievements: builds one row (Achieve) per permanent record and per daily record of today
// under the achievements grid, draws three daily records from the pool on the first start of each
// local calendar date (and when the date changes while the game runs), advances achievements by
// type (AddLevel / SetLevel; the wallet's money gains advance CollectMoney), and re-counts the
// changeable achievements from their preference keys after every unlock.
//
// Keys: "achieve_level_" / "achieve_reward_" + type name (per row), "Current Daily Achieve Date"
// (the date of the last daily draw), "CurrentDailyAchieveInfosNum_" + slot, "Release1" (the one-time
// daily reset has run), "Achieve_Daily_Play4Games_" + game (written by the games of the family).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/prefs/DateTime.h"
#include "engine/reflect/TypeInfo.h"
#include "game/economy/AchieveTypes.h"
#include "game/economy/ChangeableAchieveSettings.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/NonNegativeInt.h"

namespace fw {
class Grid;
}

namespace fw::game {

class Achieve;

class AchieveManager : public Component, public IMoneyAchievements {
 public:
  FW_COMPONENT(AchieveManager)
  using TypeAchive = game::TypeAchive;
  using TypeRewardAchieve = game::TypeRewardAchieve;

  struct AchieveInfo {
    TypeAchive typeAchive = TypeAchive::CollectMoney;
    std::string icon;  // sprite name
    std::vector<float> levels;
    std::vector<NonNegativeInt> rewards;
    TypeRewardAchieve typeReward = TypeRewardAchieve::Money;
    static void DescribeRecord(TypeBuilder<AchieveInfo>& t);
  };

  static constexpr const char* kRelease1Key = "Release1";
  static constexpr const char* kDailySlotPrefix = "CurrentDailyAchieveInfosNum_";
  static constexpr const char* kPlay4GamesPrefix = "Achieve_Daily_Play4Games_";
  static constexpr int countDailyAchieves = 3;
  // The permanent rows take the first five targets and rewards of their records.
  static constexpr std::size_t kPermanentLevels = 5;

  static inline Ref<AchieveManager> Instance;

  bool isInit = false;
  Ref<GameObject> achieveTemplate;
  Ref<GameObject> dailyAchieveTemplate;
  std::vector<AchieveInfo> achieveInfos;
  std::vector<Ref<Achieve>> achieves;
  Ref<GameObject> achievementsWindow;
  Ref<Grid> achievesGrid;
  std::string spriteMoney;
  std::string spriteCrystal;
  std::vector<AchieveInfo> curDailyAchieveInfos;
  std::vector<Ref<Achieve>> achieves_Daily;
  std::vector<AchieveInfo> allDailyAchieveInfos;
  std::string prefTimeKey = "Current Daily Achieve Date";
  bool isDebug = false;
  DateTime currentDate;
  int tempInt = 0;
  bool tempBool = false;
  Ref<Achieve> tempAchieve;
  std::vector<bool> usingDailyAchieves;
  std::vector<ChangeableAchieveSettings> cas;
  // Display names, used while no text table provides "Achievement_" + the type's value.
  struct AchieveTitle {
    TypeAchive type = TypeAchive::CollectMoney;
    std::string text;
    static void DescribeRecord(TypeBuilder<AchieveTitle>& t);
  };
  std::vector<AchieveTitle> achievementNames;

  static std::string LevelKey(TypeAchive type);
  static std::string RewardKey(TypeAchive type);

  void AddLevel(TypeAchive type, float val);
  void AddLevel(TypeAchive type, int val);
  void SetLevel(TypeAchive type, int val);
  Achieve* GetAchieveWithType(TypeAchive type) const;
  bool IsHaveAchieveCanTake() const;
  void CheckAchieve_Daily_Play4Games();
  void CheckAchieve_AllGames_LevelReached();
  void CheckChangeableAchievements();
  void OpenAchievementsWindow();
  void CloseAchievementsWindow();
  void NewDay();
  void ResetDailyAfterPatch();
  void ResetDailyAchievement();
  void LoadCurrentDailyAchieveInfos();
  void TryInitDailyAchievements();
  void Init_DailyAchievements();
  void Init();
  void DebugLog(const std::string&) {}

  // IMoneyAchievements: the wallet's money gains.
  void AddCollectMoney(int value) override { AddLevel(TypeAchive::CollectMoney, value); }

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<AchieveManager>& t);

 private:
  Routine InitAtEndOfFrame();
  Achieve* BuildRow(const GameObject* rowTemplate, const AchieveInfo& info, std::size_t maxLevels);
  std::string NameOf(TypeAchive type) const;
  int drawnDay_ = -1;  // day number of the local date the daily rows were drawn for
};

}  // namespace fw::game
