// The claim button of the daily reward calendar. Disabled it is tinted grey and takes no taps; a
// tap on it claims today's reward through the controller.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class Button;
class Label;
class UiSprite;
}  // namespace fw

namespace fw::game {

class DailyRewardsController;

class ClaimButton : public Component {
 public:
  FW_COMPONENT(ClaimButton)

  bool isEnabled = true;
  Ref<UiSprite> buttonSprite;
  Ref<Button> buttonCollider;  // the control that receives taps
  Ref<Label> claimLabel;
  Ref<DailyRewardsController> drc;

  void OnClick();
  void EnableButton();
  void DisableButton();

  void OnCreate() override;
  void OnStart() override;
  static void Describe(TypeBuilder<ClaimButton>& t);

 private:
  void Apply();
};

}  // namespace fw::game
