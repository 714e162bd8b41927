#include "game/economy/ClaimButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/economy/DailyRewardsController.h"

namespace fw::game {
namespace {
const Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
}

void ClaimButton::Describe(TypeBuilder<ClaimButton>& t) {
  t.Field("isEnabled", &ClaimButton::isEnabled)
      .Field("buttonSprite", &ClaimButton::buttonSprite)
      .Field("buttonCollider", &ClaimButton::buttonCollider)
      .Field("claimLabel", &ClaimButton::claimLabel)
      .Field("drc", &ClaimButton::drc)
      .Method("OnClick", &ClaimButton::OnClick)
      .Method("EnableButton", &ClaimButton::EnableButton)
      .Method("DisableButton", &ClaimButton::DisableButton);
}
FW_REGISTER_COMPONENT(ClaimButton)

void ClaimButton::OnCreate() {
  buttonSprite = GetComponent<UiSprite>();
  buttonCollider = GetComponent<Button>();
  claimLabel = GetComponentInChildren<Label>(true);
  // The controller may have switched the button before it woke (it is created first).
  Apply();
}

void ClaimButton::OnStart() {
  drc = DailyRewardsController::Instance;
  if (!drc) Log::Error("DailyRewardsController.Instance not found!");
}

void ClaimButton::OnClick() {
  if (!isEnabled) return;
  if (DailyRewardsController* controller = drc.Get()) controller->ClaimCurrentDailyReward();
}

void ClaimButton::EnableButton() {
  isEnabled = true;
  Apply();
}

void ClaimButton::DisableButton() {
  isEnabled = false;
  Apply();
}

void ClaimButton::Apply() {
  const Color tint = isEnabled ? Color::White() : kGrey;
  if (Label* label = claimLabel.Get()) label->color = Color{tint.r, tint.g, tint.b, label->color.a};
  // The Button greys its sprite while disabled and gives back the sprite's own colour after; a
  // sprite without one is tinted here.
  if (Button* button = buttonCollider.Get()) {
    button->SetIsEnabled(isEnabled);
  } else if (UiSprite* sprite = buttonSprite.Get()) {
    sprite->color = Color{tint.r, tint.g, tint.b, sprite->color.a};
  }
}

}  // namespace fw::game
