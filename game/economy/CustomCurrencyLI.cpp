/*
 * Adds a crystal price to a lockable item. Money items keep the base class's lock dialog, while
 * crystal items hand themselves to CustomCurrencyController, whose reference is taken in
 * InitLockItem.
 */
#include "game/economy/CustomCurrencyLI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiSprite.h"
#include "game/economy/CustomCurrencyController.h"

namespace fw::game {

void CustomCurrencyLI::Describe(TypeBuilder<CustomCurrencyLI>& t) {
  t.Field("currencyType", &CustomCurrencyLI::currencyType)
      .Field("useCurrecnyIcon", &CustomCurrencyLI::useCurrecnyIcon)
      .Field("currencyIcon", &CustomCurrencyLI::currencyIcon)
      .Field("ccc", &CustomCurrencyLI::ccc);
}
FW_REGISTER_COMPONENT(CustomCurrencyLI)

void CustomCurrencyLI::InitLockItem() {
  LockItem::InitLockItem();
  ccc = CustomCurrencyController::Instance;
  // An icon assigned in the scene wins; the fixed child path is only a fallback, and an item
  // without that child simply has no icon.
  if (!currencyIcon) {
    if (Transform* t = transform()->Find(kIconPath)) currencyIcon = t->gameObject()->GetComponent<UiSprite>();
  }
  if (UiSprite* icon = currencyIcon.Get()) icon->gameObject()->SetActive(useCurrecnyIcon);
}

void CustomCurrencyLI::ShowLockDialog() {
  if (currencyType == CurrencyType::Money) {
    LockItem::ShowLockDialog();
    return;
  }
  // A negative price would pass the affordability test, and subtracting it would add crystals: a
  // price of -50 would pay out 50. A price of 0 is allowed.
  if (price < 0) {
    Log::Error("CustomCurrencyLI " + std::to_string(itemIndex) + ": a crystal price of " + std::to_string(price) +
               " is not sold");
    return;
  }
  if (CustomCurrencyController* controller = ccc.Get()) controller->ShowBuyDialog(this);
}

}  // namespace fw::game
