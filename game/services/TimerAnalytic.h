// Accumulates play time in whole steps of saveTime seconds of game time, stores it under
// "Total Time" and reports it as "Time In Game" at every step.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class TimerAnalytic : public Component {
 public:
  FW_COMPONENT(TimerAnalytic)

  float saveTime = 10;
  float timer = 0;
  float totalTime = 0;

  void OnCreate() override;
  void OnUpdate() override;
  static void Describe(TypeBuilder<TimerAnalytic>& t);
};

}  // namespace fw::game
