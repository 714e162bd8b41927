// The records of the daily reward calendar: one day's reward (DailyRewardItem) and the icons and
// sound of a reward type (DailyRewardSprite). Sprites are sprite names of the data.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

enum class DailyRewardType { Money = 0, Crystals = 1, GameItem = 2, Custom = 3 };

struct DailyRewardItem {
  std::string name;
  bool rewardClaimed = false;
  bool rewardActive = false;  // this day can be claimed now
  DailyRewardType rewardType = DailyRewardType::Money;
  std::vector<std::string> rewardIcon;  // entry 0 while active, entry 1 otherwise
  std::string rewardValue;              // an amount for money and crystals, free text otherwise; "-1" hides it

  // Marks the day claimed and pays it by type (DailyRewardClaimController).
  void ClaimReward();

  static void DescribeRecord(TypeBuilder<DailyRewardItem>& t);
};

struct DailyRewardSprite {
  DailyRewardType type = DailyRewardType::Money;
  Asset<AudioClip> getRewardSound;
  std::vector<std::string> activeIcons;

  static void DescribeRecord(TypeBuilder<DailyRewardSprite>& t);
};

}  // namespace fw::game

FW_ENUM_NAMES(fw::game::DailyRewardType, "Money", "Crystals", "GameItem", "Custom")
