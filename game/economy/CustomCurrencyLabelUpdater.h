// A label that shows the crystal amount and pulses (its scale tween) when crystals are earned.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class Label;
class TweenScale;
}  // namespace fw

namespace fw::game {

class CustomCurrencyData;

class CustomCurrencyLabelUpdater : public Component {
 public:
  FW_COMPONENT(CustomCurrencyLabelUpdater)

  Ref<Label> currencyLabel;
  Ref<TweenScale> scaleTween;
  Ref<CustomCurrencyData> ccd;

  void UpdateCurrencyLabel(int value, bool isAddAchievement);
  void PlayEffect(int value, bool isAddAchievement);

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  static void Describe(TypeBuilder<CustomCurrencyLabelUpdater>& t);
};

}  // namespace fw::game
