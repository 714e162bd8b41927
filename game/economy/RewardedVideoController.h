// The money wallet: holds and stores the amount ("shopcurrency"), pays and charges through
// AddCurrency, makes its labels count towards the amount, runs the reward dialogs of the reward
// buttons (TimeBasedItem) and the lock dialogs and overlays of lock items (LockItem), holds the
// lock-item registry, and starts rewarded videos through the ads facade.
//
// Money is a signed 32-bit amount. It may go negative (callers check CanBuy before spending);
// a change that would pass the 32-bit limits saturates at the limit with a warning instead of
// wrapping.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/reflect/TypeInfo.h"
#include "game/economy/ListOfList.h"

namespace fw {
class Label;
class AudioSource;
}  // namespace fw

namespace fw::game {

class LockItem;
class TimeBasedItem;

enum class TypeOfReward { Free = 0, Video = 1, Nomoney = 2, Hint = 3 };
enum class TypeOfLock { Simple = 0, Shop = 1 };

class RewardedVideoController : public Component {
 public:
  FW_COMPONENT(RewardedVideoController)
  enum class TimeFormat { MinutesSeconds = 0, HoursMinutesSeconds = 1 };
  using CurrencyChangeEvent = Event<int>;
  using RVLoadedEvent = Event<>;
  using RewardDialogYesEvent = Event<>;

  static constexpr const char* kCurrencyKey = "shopcurrency";

  static inline Ref<RewardedVideoController> Instance;

  bool debug = false;
  bool noLockItems = false;
  Ref<LockItem> currentLockItem;
  std::vector<ListOfList> lockItems;
  bool autogenerateShopPrices = false;
  bool useCustomCurrency = false;
  int currency = 0;
  bool dontUseMultipliers = false;
  std::vector<float> itemsRewardMultiplier{1.0f, 1.25f, 1.25f, 2.0f, 3.0f, 4.0f, 5.0f};
  Ref<Label> multiplierLabel;
  Ref<Label> currencyLabel;
  std::vector<Ref<Label>> currencyLabels;
  Ref<Label> currentLockItemPriceLabel;
  Ref<Label> buyPriceLabel;
  Ref<GameObject> simpleLockUI;
  Ref<GameObject> shopLockUI;
  Ref<GameObject> simpleLockDialogUI;
  Ref<GameObject> shopLockDialogUI;
  Ref<GameObject> noMoneyDialogUI;
  Ref<GameObject> rewardDialogUI;
  Ref<Label> rewardAmountLabel;
  Ref<GameObject> rewardDialogUIFree;
  Ref<Label> rewardAmountLabelFree;
  int videoRewardAmount = 2000;
  int freeRewardAmount = 500;
  int nomoneyRewardAmount = 100;
  Ref<TimeBasedItem> currentTimeBasedItem;
  Asset<AudioClip> successSound;
  Asset<AudioClip> denySound;
  Asset<AudioClip> addRewardSound;
  Ref<AudioSource> aSource;

  static inline CurrencyChangeEvent OnCurrencyChange;         // the change, before it is applied
  static inline RVLoadedEvent OnRewardedVideoControllerLoad;  // before the wallet's first frame
  static inline RewardDialogYesEvent OnRewardDialogYes;       // a video dialog was accepted

  int startVideoRewardAmount = 0;
  TypeOfReward currentRewardType = TypeOfReward::Free;
  int startCurrency = 0;
  // The number the labels show while they count. Double, so amounts past 2^24 show exactly.
  double showedCurrencyValue = 0;
  float currencyUpdateSpeed = 100;

  // Scratch values and last text of SecondsToTime.
  static inline int secs = 0;
  static inline int mins = 0;
  static inline int hours = 0;
  static inline std::string result;

  // Money.
  int AddCurrency(int value, bool isAddAchievement);
  bool CanBuy(int price) const;
  void SaveCurrency();
  void UpdateCurrencyUI();

  // Reward dialogs.
  void FreeReward();
  void VideoReward();
  void NoMoneyReward();
  void ShowRewardDialog(TypeOfReward rewardType, bool changeRewardTypeOnly);
  void CloseRewardDialog();
  void RewardDialogYes(bool useSoundOnVideoShown);
  void RewardDialogYesInspector();
  void SetTimeBasedItem(TimeBasedItem* item);
  void ClearTimeBasedItem();
  void UpdateRewardLabel(int value);
  void UpdateRewardLabelFree(int value);
  void CheckForVideoRewardIncrease();
  void CheckForVideoAds();

  // Lock items.
  void SetLockItem(LockItem* item);
  void ClearLockItem();
  void UpdateLockUI(TypeOfLock typeLock, bool flag);
  void CloseLockUI(TypeOfLock typeLock);
  void ShowSimpleLockDialog();
  void CloseSimpleLockDialog();
  void SimpleLockDialogYes();
  void ShowShopLockDialog();
  void CloseShopLockDialog();
  void ShopLockDialogYes();
  int GetItemRewardMultiplierByIndex(int itemIndex) const;

  // Lock-item registry.
  void InitListItems();
  void InitLockItems();
  std::string GetLockItemCategoryName(LockItem* lItem) const;

  // Ads and sounds.
  void ShowVideoBanner();
  void PlaySound(const Asset<AudioClip>& clip);
  void PlayDeny();
  void PlaySuccess();
  void PlayAddRewardSound();

  // "0m:59s" up to an hour, "2h:02m" beyond.
  static std::string SecondsToTime(float seconds);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  static void Describe(TypeBuilder<RewardedVideoController>& t);

 private:
  void ShowCurrencyText(const std::string& text);
};

}  // namespace fw::game

FW_ENUM_NAMES(fw::game::TypeOfReward, "Free", "Video", "Nomoney", "Hint")
FW_ENUM_NAMES(fw::game::TypeOfLock, "Simple", "Shop")
FW_ENUM_NAMES(fw::game::RewardedVideoController::TimeFormat, "MinutesSeconds", "HoursMinutesSeconds")
