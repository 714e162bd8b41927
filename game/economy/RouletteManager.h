// Builds the prize wheel before its first frame: one sector (a copy of sectorTemplate, turned to
// its angle) per item, with equal chances and random quantities unless the items' own values are
// used (useRandomValues off).
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/reflect/TypeInfo.h"
#include "game/economy/NonNegativeInt.h"
#include "game/economy/RewardManager.h"

namespace fw::game {

class Roulette;

class RouletteManager : public Component {
 public:
  FW_COMPONENT(RouletteManager)

  struct RouletteItem {
    RewardManager::RewardType type = RewardManager::RewardType::money;
    NonNegativeInt chance = 10;
    std::string sprite;
    Asset<AudioClip> sound;
    NonNegativeInt quantity = 5;
    NonNegativeInt randomMultiplier = 10;
    Vec2 randomValues{10, 200};

    // quantity = randomMultiplier × (a uniform random number in randomValues, truncated).
    void SetRandomQuantuty();
    static void DescribeRecord(TypeBuilder<RouletteItem>& t);
  };

  Ref<GameObject> sectorTemplate;
  Ref<Roulette> roulette;
  bool useHalfOffset = true;
  bool useRandomValues = true;
  std::vector<RouletteItem> items;

  void OnStart() override;
  static void Describe(TypeBuilder<RouletteManager>& t);
};

}  // namespace fw::game
