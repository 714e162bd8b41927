/*
 * Works out whether an achievement reward is waiting and passes the answer to the event's
 * subscribers, either at once or, by way of a flag that OnLateUpdate checks, later in the frame.
 */
#include "game/economy/IndicatorController.h"

#include "game/economy/AchieveManager.h"

namespace fw::game {

void IndicatorController::Describe(TypeBuilder<IndicatorController>& t) {
  t.Field("isNeedUpdateIndicators", &IndicatorController::isNeedUpdateIndicators)
      .Field("isHaveAchieve", &IndicatorController::isHaveAchieve)
      .Field("isHaveBonuses", &IndicatorController::isHaveBonuses)
      .Method("UpdateIndicators", &IndicatorController::UpdateIndicators);
}
FW_REGISTER_COMPONENT(IndicatorController)

void IndicatorController::OnDestroy() {
  if (Instance.Get() == this) Instance = {};
}

void IndicatorController::UpdateIndicators(bool isRightNow) {
  if (!isRightNow) {
    isNeedUpdateIndicators = true;
    return;
  }
  const AchieveManager* achievements = AchieveManager::Instance.Get();
  isHaveAchieve = achievements && achievements->IsHaveAchieveCanTake();
  isHaveBonuses = false;
  if (OnUpdateIndicator.HasSubscribers()) OnUpdateIndicator.Invoke(isHaveAchieve);
}

void IndicatorController::OnLateUpdate() {
  if (!isNeedUpdateIndicators) return;
  // Cleared before the update runs, so a subscriber that asks for another deferred update during
  // the event has it served next frame instead of losing it.
  isNeedUpdateIndicators = false;
  UpdateIndicators(true);
}

}  // namespace fw::game
