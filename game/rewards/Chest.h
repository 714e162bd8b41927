// One chest on the chest panel, opened with a key: with chance 75 % it pays 100 to 199 money, else
// nothing ("No Skins Yet!"). The reward look is hidden every time the chest is shown.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"

namespace fw::game {

class Chest : public Component {
 public:
  FW_COMPONENT(Chest)

  Ref<GameObject> rewardGroup;
  Ref<GameObject> groupCoin;
  Ref<GameObject> groupSkin;
  int coinsReward = 0;
  Ref<Label> coinsAmount;
  int skinIndex = 0;
  Ref<UiSprite> skinSprite;  // not read

  // The key GiveSkin writes: "lockitem_32" followed by the decimal skinIndex.
  static std::string SkinKey(int skinIndex);

  void OnClick();
  void Open();
  void GiveCoins();
  void GiveSkin();

  void OnEnable() override;
  static void Describe(TypeBuilder<Chest>& t);
};

}  // namespace fw::game
