// Adds play time to the time achievements of the game being played: every saveTime seconds of game
// time the accumulated seconds go to that game's achievements and the daily play-time achievement.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"
#include "game/economy/AchieveTypes.h"

namespace fw::game {

class TimeCounter : public Component {
 public:
  FW_COMPONENT(TimeCounter)

  static inline Ref<TimeCounter> Instance;

  TimeCounterType type = TimeCounterType::None;
  float saveTime = 10;
  float curTimer = 0;

  void ChangeType(TimeCounterType newType);
  void UpdateTimer();

  void OnCreate() override { Instance = this; }
  void OnUpdate() override { UpdateTimer(); }
  void OnDestroy() override;
  static void Describe(TypeBuilder<TimeCounter>& t);
};

}  // namespace fw::game
