// A reward button that pays 100 money for a watched rewarded video.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class AdsAddCrystalls : public Component {
 public:
  FW_COMPONENT(AdsAddCrystalls)

  void OnClick();
  void ShowAds();
  void AfterAds();

  static void Describe(TypeBuilder<AdsAddCrystalls>& t);
};

}  // namespace fw::game
