// A notification icon shown while IndicatorController reports a reward that can be taken.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class AB_Indicator : public Component {
 public:
  FW_COMPONENT(AB_Indicator)

  Ref<GameObject> indicatorIcon;

  void UpdateIndicator(bool _isActive);

  void OnEnable() override { Subscribe(); }
  void OnStart() override { Subscribe(); }
  void OnDisable() override;
  static void Describe(TypeBuilder<AB_Indicator>& t);

 private:
  void Subscribe();
};

}  // namespace fw::game
