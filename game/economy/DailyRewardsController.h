// The daily reward calendar: one reward per local calendar day along a cycle of 7 or 28 days, on a
// clock taken from the network (InternetTime) so that moving the device clock gives nothing extra.
// Claiming on consecutive days walks the cycle; missing a whole day, or finishing the cycle, starts
// it again at day 1. Without network time the calendar is replaced by its offline dialog.
//
// Stored keys: "DailyRewardDay" (the day last claimed), "DailyRewardDay_" + i (1 when day i of this
// cycle was claimed) and "DailyRewardLastClaimDate" (despite its name: the moment the next reward
// opens, the local midnight after the last claim, as a stored date-time).
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/prefs/DateTime.h"
#include "engine/reflect/TypeInfo.h"
#include "game/economy/ClaimButton.h"
#include "game/economy/DailyRewardItem.h"
#include "game/economy/DailyRewardItemMono.h"
#include "game/economy/InternetTime.h"
#include "game/shell/ShellHooks.h"

namespace fw {
class Label;
class Table;
class ScrollView;
class CenterOnChild;
}  // namespace fw

namespace fw::game {

// The number of days in the cycle.
enum class DailyRewardsPeriod { Week = 7, Month = 28 };
enum class TableGridType { OneRow = 0, Custom = -1 };

// The bonus panel of the start screen opens it through IDailyCalendar.
class DailyRewardsController : public Component, public IDailyCalendar {
 public:
  FW_COMPONENT(DailyRewardsController)

  static inline Ref<DailyRewardsController> Instance;

  DailyRewardsPeriod rewardsPeriod = DailyRewardsPeriod::Week;
  int updateDayTime = 86401;  // the claim window in seconds: one day and one second
  std::vector<DailyRewardSprite> rewardItemSprites;
  bool generateDailyRewards = false;
  int generatedRewardStartValue = 100;
  int generatedRewardStepValue = 50;
  int generatedRewardBonusStep = 7;
  DailyRewardType mainGeneratedRewardType = DailyRewardType::Money;
  DailyRewardType bonusGeneratedRewardType = DailyRewardType::Crystals;
  std::vector<DailyRewardItem> dailyRewards;
  Ref<GameObject> dailyRewardContainer;
  Ref<GameObject> offlineDialog;
  Ref<ClaimButton> claimButton;
  bool useOpenButton = false;
  bool hideOpenButtonIfRewardClaimed = true;
  Ref<GameObject> openButton;
  bool closeDailyRewardContainerOnStart = false;
  bool useUIGenerator = false;
  Ref<GameObject> rewardItemTemplate;
  Ref<GameObject> rewardItemsContainer;
  std::vector<Ref<DailyRewardItemMono>> rewardItemsMono;
  bool useTable = false;
  Ref<Table> uiTableScript;
  TableGridType tableGridType = TableGridType::OneRow;
  int customTableGridCols = 4;
  Ref<ScrollView> itemsScrollView;
  bool needDragScrollView = true;
  Ref<GameObject> dragScrollView;
  Ref<CenterOnChild> cocScript;
  int currentRewardDay = 0;
  bool debug = false;
  Ref<Label> debugCoundownLabel;
  bool isUpdated = false;
  bool needCountDown = false;
  bool needToBeCentered = false;
  bool updateOnce = true;
  DateTime currentDate;
  DateTime currentInternetDate;
  DateTime nextClaimDate;
  TimeSpan difference;
  std::string prefKey = "DailyRewardDay";
  std::string prefTimeKey = "DailyRewardLastClaimDate";

  void InitRewards() override;
  void OpenRewardsWindow() { InitRewards(); }
  void CloseRewardsWindow();
  void ClaimCurrentDailyReward();
  void ClaimReward() { ClaimCurrentDailyReward(); }
  bool ClaimToday() const;

  void Init();
  void CheckLastTime();
  void GenerateDailyRewards();
  void UpdateDailyRewards();
  void CreateDailyRewardItemsUI();
  void UpdateDailyRewardItemsUI();
  void ResetDailyRewards();
  void SaveRewardData();
  void UpdateLastTime();
  int LoadRewardData() const;
  void UpdateCurrentDate();
  void UpdateAvalabilityRuntime();
  void DebugLog(const std::string&) {}

  std::vector<std::string> GetRewardIconByType(DailyRewardType type) const;
  Asset<AudioClip> GetRewardSoundByType(DailyRewardType type) const;

  // Whether the controller's clock holds network time (it has been opened online this run).
  bool hasNetworkTime() const { return hasNetworkTime_; }

  void OnCreate() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<DailyRewardsController>& t);

 private:
  int periodDays() const { return static_cast<int>(rewardsPeriod); }
  void ShowOffline();
  void UpdateOpenButton();
  void InitDisplay(DailyRewardItemMono& display, int index);
  void SetNetworkTime(DateTime time);
  // Asks for network time; online the clock takes it and `online` runs (when given), otherwise the
  // offline branch, after `offlineLine` in the log (when given).
  void FetchNetworkTime(void (DailyRewardsController::*online)(), const char* offlineLine);
  void OpenOnline();
  void ClaimOnline();
  void ResyncOnline();
  bool hasNetworkTime_ = false;
};

}  // namespace fw::game
