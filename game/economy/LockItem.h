// Something the player unlocks (chiefly skins): Simple items by watching rewarded videos, Shop
// items by paying money through the wallet, or by game code calling Unlock() or writing the key.
// The stored keys are the truth and are re-read at every initialisation:
//   "lockitem_" + itemIndex               1 unlocked, anything else locked
//   "lockitem_" + itemIndex + "_CountAds" videos a Simple item still needs (default startCountAds)
// The wallet's registry gives every listed item its itemIndex at the wallet's creation.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"
#include "game/economy/RewardedVideoController.h"

namespace fw {
class Label;
class UiSprite;
}  // namespace fw

namespace fw::game {

class LockItem : public Component {
 public:
  FW_COMPONENT(LockItem)
  using LockItemUnlock = Event<>;

  TypeOfLock typeLock = TypeOfLock::Simple;
  bool lockOnStart = false;
  bool available = false;
  bool useGlobalLock = true;
  int itemIndex = 0;
  Ref<GameObject> localLockUI;
  Ref<GameObject> activeSelection;
  Ref<RewardedVideoController> RVC;
  bool isInitialized = false;
  Ref<Label> priceLabel;
  int price = 100;
  Ref<UiSprite> iconTypeLock;
  std::string iconType_Simple;  // sprite names
  std::string iconType_Lock;
  std::string categoryName;
  static inline LockItemUnlock OnLockItemUnlock;
  int currentCountAds = 0;
  int startCountAds = 1;
  Ref<Label> currentCountAdsLabelUI;

  static std::string UnlockKey(int itemIndex);
  static std::string CountAdsKey(int itemIndex);

  virtual void InitLockItem();
  virtual void ShowLockDialog();
  virtual void Buy();
  void Unlock();
  void Lock();
  void UpdateLockUI(bool flag);
  void UpdateCountAdsLabel();
  void CreateAnalitycsEvent() {}

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<LockItem>& t);

 private:
  // Marks the item unlocked, stores it and tells the listeners; no videos are counted.
  void Grant();
};

}  // namespace fw::game
