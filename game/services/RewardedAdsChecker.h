// Swaps a reward button for a buffering icon while no rewarded video is available, checking every
// checkRepeatTime seconds; after a video dialog is accepted it shows the icon and checks again 5 s
// later.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class RewardedAdsChecker : public Component {
 public:
  FW_COMPONENT(RewardedAdsChecker)

  Ref<GameObject> bufferingIcon;
  std::vector<Ref<GameObject>> objectsToDisable;
  float checkRepeatTime = 2;

  void CheckAds();
  void EnableBuffering();
  void DisableBuffering();
  void ObjectsSetActive(bool flag);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<RewardedAdsChecker>& t);
};

}  // namespace fw::game
