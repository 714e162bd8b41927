// The crystal dialogs: the reward dialog of a crystal reward button (CustomCurrencyTBI), the buy
// dialog of a crystal-priced lock item (CustomCurrencyLI) and the not-enough-crystals dialog; and
// the payment for a roulette spin. A completed rewarded video closes the not-enough dialog.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class Label;
}

namespace fw::game {

class CustomCurrencyData;
class CustomCurrencyLI;
class CustomCurrencyTBI;

class CustomCurrencyController : public Component {
 public:
  FW_COMPONENT(CustomCurrencyController)

  static inline Ref<CustomCurrencyController> Instance;

  Ref<GameObject> rewardDialogUI;
  Ref<Label> rewardRewardLabel;
  Ref<GameObject> noCrystalsDialogUI;
  Ref<GameObject> buyDialogUI;
  Ref<Label> buyPriceLabel;
  std::string defaultCurrencyIconSprite;
  std::string customCurrencyIconSprite;
  Ref<CustomCurrencyLI> currentLI;
  Ref<CustomCurrencyTBI> currentTBI;
  Ref<CustomCurrencyData> ccd;

  bool CanBuyForCrystals(int price) const;
  bool SpinRoulette(int spinPrice);
  void ShowRewardDialog(CustomCurrencyTBI* customTBI);
  void CloseRewardDialog();
  void RewardDialogYes();
  void ShowBuyDialog(CustomCurrencyLI* LI);
  void OpenBuyDialog();
  void CloseBuyDialog();
  void BuyDialogYes();
  void OpenNoCrystalsDialog();
  void CloseNoCrystalsDialog();
  void SetTimeBasedItem(CustomCurrencyTBI* item);
  void ClearTimeBasedItem();
  void SetLockItem(CustomCurrencyLI* LI);
  void ClearLockItem();
  void ShowVideoBanner();
  void Init_Awake() {}
  void Init_Start();

  void OnCreate() override;
  void OnStart() override { Init_Start(); }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<CustomCurrencyController>& t);
};

}  // namespace fw::game
