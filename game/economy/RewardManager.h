// Adds rewards by reward type (the roulette's prizes): money goes to the wallet; the other kinds
// only log or do nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class RewardManager : public Component {
 public:
  FW_COMPONENT(RewardManager)
  enum class RewardType { money = 1, crystals = 2, milk = 3, customs = 4 };

  static inline Ref<RewardManager> Instance;

  void AddCurrency(RewardType type, int val);

  void OnCreate() override;
};

}  // namespace fw::game

// 0 is not a reward type; its empty name only keeps the value table dense.
FW_ENUM_NAMES(fw::game::RewardManager::RewardType, "", "money", "crystals", "milk", "customs")
