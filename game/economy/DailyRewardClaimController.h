// Pays a daily reward by type. Money goes into the wallet, crystals into the crystal store
// (CustomCurrencyData); a scene without that store cannot pay a crystal day, so the calendar does not
// offer one there (PaysOut). Game items and custom rewards have no grant of their own and are only
// logged.
#pragma once

#include <string>

#include "game/economy/DailyRewardItem.h"

namespace fw::game {

class DailyRewardClaimController {
 public:
  static void ClaimMoney(int value);
  static void ClaimCrystals(int value);
  static void ClaimGameItem(const std::string& rewardValue);
  static void ClaimCustom(const std::string& rewardValue);
  // Whether claiming a reward of this type gives the player what the calendar shows.
  static bool PaysOut(DailyRewardType type);
};

}  // namespace fw::game
