/*
 * Turns a claimed calendar day into its reward. DailyRewardItem::ClaimReward marks the day, then
 * chooses a static claim method by reward type. Money goes to the RewardedVideoController wallet
 * and crystals to the CustomCurrencyData store, with amounts parsed from the day's text first.
 */
#include "game/economy/DailyRewardClaimController.h"

#include <charconv>

#include "engine/core/Log.h"
#include "game/economy/CustomCurrencyData.h"
#include "game/economy/RewardedVideoController.h"

namespace fw::game {
namespace {

bool Amount(const std::string& text, int* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  // The whole text must be consumed: "250" passes, while "2.5" stops at the dot and "250 " at the
  // space. Empty text, a leading plus sign and numbers too large for an int fail too; a minus sign
  // is accepted.
  return ec == std::errc() && ptr == end;
}

}  // namespace

void DailyRewardClaimController::ClaimMoney(int value) {
  Log::Info("Money Added +" + std::to_string(value));
  if (RewardedVideoController* wallet = RewardedVideoController::Instance.Get()) wallet->AddCurrency(value, true);
}

void DailyRewardClaimController::ClaimCrystals(int value) {
  Log::Info("Crystals Added +" + std::to_string(value));
  if (CustomCurrencyData* store = CustomCurrencyData::Instance.Get()) store->AddCustomCurrency(value, true);
}

void DailyRewardClaimController::ClaimGameItem(const std::string& rewardValue) {
  Log::Info("ClaimGameItem +" + rewardValue);
}

void DailyRewardClaimController::ClaimCustom(const std::string& rewardValue) {
  Log::Info("ClaimCustom +" + rewardValue);
}

bool DailyRewardClaimController::PaysOut(DailyRewardType type) {
  // A crystal day needs a live store to receive the amount; for other types the answer is yes
  // without a check.
  return type != DailyRewardType::Crystals || CustomCurrencyData::Instance;
}

void DailyRewardItem::ClaimReward() {
  // The day is marked before anything is paid, so it counts as claimed even when its amount cannot
  // be read, and code that reacts to the payment already sees the new flags.
  rewardClaimed = true;
  rewardActive = false;
  // Money and crystal days hold an amount; text that is not a whole number pays nothing.
  const auto payAmount = [this](const char* what, void (*pay)(int)) {
    int amount = 0;
    if (Amount(rewardValue, &amount)) {
      pay(amount);
    } else {
      Log::Error("DailyRewardItem " + name + ": " + what + " amount \"" + rewardValue +
                 "\" is not a whole number; nothing paid");
    }
  };
  // The claim methods for amounts are static, so they can be passed as plain function pointers,
  // and both share the same parsing and error line.
  switch (rewardType) {
    case DailyRewardType::Money: payAmount("money", &DailyRewardClaimController::ClaimMoney); break;
    case DailyRewardType::Crystals: payAmount("crystal", &DailyRewardClaimController::ClaimCrystals); break;
    case DailyRewardType::GameItem: DailyRewardClaimController::ClaimGameItem(rewardValue); break;
    case DailyRewardType::Custom: DailyRewardClaimController::ClaimCustom(rewardValue); break;
  }
}

void DailyRewardItem::DescribeRecord(TypeBuilder<DailyRewardItem>& t) {
  t.Field("name", &DailyRewardItem::name)
      .Field("rewardClaimed", &DailyRewardItem::rewardClaimed)
      .Field("rewardActive", &DailyRewardItem::rewardActive)
      .Field("rewardType", &DailyRewardItem::rewardType)
      .Field("rewardIcon", &DailyRewardItem::rewardIcon)
      .Field("rewardValue", &DailyRewardItem::rewardValue);
}

void DailyRewardSprite::DescribeRecord(TypeBuilder<DailyRewardSprite>& t) {
  t.Field("type", &DailyRewardSprite::type)
      .Field("getRewardSound", &DailyRewardSprite::getRewardSound)
      .Field("activeIcons", &DailyRewardSprite::activeIcons);
}

}  // namespace fw::game
