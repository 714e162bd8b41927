// Plug points for economy components that arrive later (AchieveManager of the achievements). The
// wallet reaches them through these small interfaces; a later component plugs in by deriving from
// the interface and setting its `instance` handle on creation:
//
//   class AchieveManager : public fw::Component, public fw::game::IMoneyAchievements { ... };
//   void AchieveManager::OnCreate() { IMoneyAchievements::instance = this; ... }
//
// An absent one is skipped, as the wallet's design allows.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace fw::game {

// AchieveManager: the CollectMoney achievement advanced by money gains made for achievements.
class IMoneyAchievements {
 public:
  static inline Ref<Component> instance;
  virtual ~IMoneyAchievements() = default;
  virtual void AddCollectMoney(int value) = 0;  // AddLevel(CollectMoney, value)

  static IMoneyAchievements* Get() { return dynamic_cast<IMoneyAchievements*>(instance.Get()); }
};

}  // namespace fw::game
