// The roulette button: a time-based item whose cooldown gives one free spin, then spins for
// rewarded videos while the stored count ("timebaseditem_" + itemIndex + "_video_shown") lasts,
// then spins paid with crystals. Its state is recomputed whenever the wheel stops.
//
// The crystal state shows crystalsButton (its own spin control with the price) and turns the
// wheel's spin control off; a crystal spin the player cannot pay for plays the deny sound and
// opens the not-enough-crystals dialog. Taps while a spin runs are ignored, so no paid spin can
// replace the prize of the one still turning.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/battle/BattleHooks.h"
#include "game/economy/TimeBasedItem.h"

namespace fw::game {

class Roulette;

class CustomTimeBasedItem : public TimeBasedItem, public IRouletteButton {
 public:
  FW_COMPONENT_BASE(CustomTimeBasedItem, TimeBasedItem)
  enum class RouletteState { Free = 0, Video = 1, Crystals = 2 };

  Ref<Roulette> rouletteScript;
  Ref<GameObject> freeButton;
  Ref<GameObject> videoButton;
  Ref<GameObject> crystalsButton;
  int rouletteVideoShown = 0;
  RouletteState state = RouletteState::Free;

  static std::string VideoShownKey(int itemIndex);

  void OnClick();
  void OnVideoShown() override;
  void UpdateEffect() override;
  void CreateAnalitycsEvent() override {}

  // IRouletteButton (the battle checks it at start).
  void CheckLastTimeOnStart() override { TimeBasedItem::CheckLastTimeOnStart(); }
  bool IsAvailable() const override { return available; }

  void OnCreate() override {}
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<CustomTimeBasedItem>& t);

 private:
  Roulette* Wheel() const;
};

}  // namespace fw::game

FW_ENUM_NAMES(fw::game::CustomTimeBasedItem::RouletteState, "Free", "Video", "Crystals")
