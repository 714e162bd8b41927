// A lockable item priced in money (through the wallet's lock dialogs) or in crystals (through the
// crystal buy dialog). A negative crystal price is refused with an error line: it would pay the
// player for buying.
#pragma once

#include "engine/core/Object.h"
#include "game/economy/CustomCurrencyData.h"
#include "game/economy/LockItem.h"

namespace fw {
class UiSprite;
}

namespace fw::game {

class CustomCurrencyController;

class CustomCurrencyLI : public LockItem {
 public:
  FW_COMPONENT_BASE(CustomCurrencyLI, LockItem)

  static constexpr const char* kIconPath = "cc_LockUI/cc_CurrencyContainer/cc_CurrencyIcon";

  CurrencyType currencyType = CurrencyType::Money;
  bool useCurrecnyIcon = true;
  Ref<UiSprite> currencyIcon;
  Ref<CustomCurrencyController> ccc;

  void InitLockItem() override;
  void ShowLockDialog() override;

  void OnStart() override { InitLockItem(); }
  static void Describe(TypeBuilder<CustomCurrencyLI>& t);
};

}  // namespace fw::game
