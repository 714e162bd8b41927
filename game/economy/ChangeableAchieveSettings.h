// A designer record for an achievement whose progress is the number of the listed preference keys
// that hold 1 (for example unlocked items); AchieveManager re-counts them after every unlock.
#pragma once

#include <string>
#include <vector>

#include "engine/reflect/TypeInfo.h"
#include "game/economy/AchieveTypes.h"

namespace fw::game {

struct ChangeableAchieveSettings {
  TypeAchive _typeAchieve = TypeAchive::CollectMoney;
  std::vector<std::string> preferenceKeys;
  static void DescribeRecord(TypeBuilder<ChangeableAchieveSettings>& t);
};

}  // namespace fw::game
