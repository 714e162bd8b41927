// The display of one day of the daily reward calendar: its icon, value, "Day N" label and the
// claimed and active backgrounds.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class Label;
class UiSprite;
}  // namespace fw

namespace fw::game {

class DailyRewardItemMono : public Component {
 public:
  FW_COMPONENT(DailyRewardItemMono)

  Ref<UiSprite> rewardIcon;
  Ref<Label> rewardValueLabel;
  Ref<Label> dayLabel;
  Ref<GameObject> claimedBg;
  Ref<GameObject> activeBg;

  // dayIndex is the day number shown (from 1). A value of "-1" hides the value label.
  void InitItem(int dayIndex, const std::vector<std::string>& icon, bool isClaimed, bool isActive,
                const std::string& rewardValue);
  void ClaimItem(bool value);
  void ActiveItem(bool value);

  static void Describe(TypeBuilder<DailyRewardItemMono>& t);
};

}  // namespace fw::game
