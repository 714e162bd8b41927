// The rate reminder: opens the rate window after `firstShowTime` (then `secondShowTime`) seconds of
// play (InGame), of real time since the last reminder (Both), or never (Offline); at most once per
// install with `showOnce`. Counters: "RateDialogReminderShowCount" and "RateDialogReminderLastDate"
// (play seconds as a float in InGame mode, the last reminder's moment as a date-time otherwise).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/prefs/DateTime.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class RateDialog : public Component {
 public:
  FW_COMPONENT(RateDialog)
  enum class TimeCountType { InGame, Offline, Both };
  static inline Ref<RateDialog> Instance;

  TimeCountType timeCountType = TimeCountType::InGame;
  bool showOnce = true;
  float autoSaveTime = 30;
  float firstShowTime = 3600;
  float secondShowTime = 604800;
  Ref<GameObject> dialogContainer;
  bool canShowInRuntime = true;
  std::string rateUrl;
  std::string settingsFile = "settings/store.json";
  std::string showCountKey = "RateDialogReminderShowCount";
  std::string lastDateKey = "RateDialogReminderLastDate";
  int showCounts = 0;
  float currentShowTime = 3600;
  DateTime currentDate;
  DateTime oldDate;
  bool dialogOpened = false;
  bool isShowIfUserClickButtonRate = false;
  float ingameTimer = 0;

  bool isUserClickButtonRate() const;
  void SetUserClickButtonRate(bool value);

  void ShowDialog();
  void TryShowDialog();
  bool IsNeedShowRateDialog_InGame() const;
  void Rate();
  void CloseUserDialog();

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  static void Describe(TypeBuilder<RateDialog>& t);

 private:
  void LoadCounters();
  void CheckElapsedAtStart();
  bool RealTimeDue();
};

}  // namespace fw::game

FW_ENUM_NAMES(fw::game::RateDialog::TimeCountType, "InGame", "Offline", "Both")
