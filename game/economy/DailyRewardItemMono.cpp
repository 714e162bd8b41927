/*
 * Writes the values it is handed straight into the widgets of one day and keeps no copy, so a
 * changed reward shows only after another InitItem, ClaimItem or ActiveItem call.
 */
#include "game/economy/DailyRewardItemMono.h"

#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void DailyRewardItemMono::Describe(TypeBuilder<DailyRewardItemMono>& t) {
  t.Field("rewardIcon", &DailyRewardItemMono::rewardIcon)
      .Field("rewardValueLabel", &DailyRewardItemMono::rewardValueLabel)
      .Field("dayLabel", &DailyRewardItemMono::dayLabel)
      .Field("claimedBg", &DailyRewardItemMono::claimedBg)
      .Field("activeBg", &DailyRewardItemMono::activeBg)
      .Method("ClaimItem", &DailyRewardItemMono::ClaimItem)
      .Method("ActiveItem", &DailyRewardItemMono::ActiveItem);
}
FW_REGISTER_COMPONENT(DailyRewardItemMono)

void DailyRewardItemMono::InitItem(int dayIndex, const std::vector<std::string>& icon, bool isClaimed, bool isActive,
                                   const std::string& rewardValue) {
  if (Label* value = rewardValueLabel.Get()) {
    value->gameObject()->SetActive(rewardValue != "-1");
    if (rewardValue != "-1") value->SetText(rewardValue);
  }
  // An active day needs just one icon, any other day needs two. With a list too short for its case
  // the sprite stays as it was, so an inactive day with one icon does not fall back to entry 0.
  if (isActive && !icon.empty()) {
    widgets::SetSprite(rewardIcon, icon[0]);
  } else if (icon.size() >= 2) {
    widgets::SetSprite(rewardIcon, icon[1]);
  }
  widgets::SetText(dayLabel, "Day " + std::to_string(dayIndex));
  ClaimItem(isClaimed);
  ActiveItem(isActive);
}

void DailyRewardItemMono::ClaimItem(bool value) { widgets::SetActive(claimedBg, value); }

void DailyRewardItemMono::ActiveItem(bool value) { widgets::SetActive(activeBg, value); }

}  // namespace fw::game
