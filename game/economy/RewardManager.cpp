/*
 * Routes a reward amount to its receiver by type and keeps no balance itself; callers reach it
 * through Instance, which OnCreate sets and the static reset empties.
 */
#include "game/economy/RewardManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/economy/RewardedVideoController.h"

namespace fw::game {
namespace {
const bool kReset = (Engine::RegisterStaticReset([] { RewardManager::Instance = {}; }), true);
}

FW_REGISTER_COMPONENT(RewardManager)

void RewardManager::OnCreate() { Instance = this; }

void RewardManager::AddCurrency(RewardType type, int val) {
  switch (type) {
    case RewardType::milk: Log::Info("AddMilk+" + std::to_string(val)); break;
    case RewardType::money:
      Log::Info("AddMoney+" + std::to_string(val));
      // With no wallet present the money is only logged; true makes a positive amount count
      // towards the collect-money achievement.
      if (RewardedVideoController* wallet = RewardedVideoController::Instance.Get()) wallet->AddCurrency(val, true);
      break;
    case RewardType::crystals:
    case RewardType::customs: break;
  }
}

}  // namespace fw::game
