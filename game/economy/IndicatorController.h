// Lights the notification icons (AB_Indicator) while any achievement reward can be taken. Row
// refreshes only ask for an update (UpdateIndicators(false)); the pending request runs once after
// all per-frame updates, so many refreshes in one frame cost one update.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class IndicatorController : public Component {
 public:
  FW_COMPONENT(IndicatorController)
  using UpdateIndicatorEvent = Event<bool>;

  static inline Ref<IndicatorController> Instance;

  bool isNeedUpdateIndicators = false;
  UpdateIndicatorEvent OnUpdateIndicator;
  bool isHaveAchieve = false;
  bool isHaveBonuses = false;

  void UpdateIndicators(bool isRightNow);
  bool IsHaveBonuses() const { return false; }

  void OnCreate() override { Instance = this; }
  void OnLateUpdate() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<IndicatorController>& t);
};

}  // namespace fw::game
