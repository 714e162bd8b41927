// Button actions that show and hide panels with the click sound: OpenPopup (two pairs of panels,
// callbacks and an optional next popup opened one frame later, so chains open one after another),
// TowerOpenPopup (one pair), and OpenBonusPanel (the daily bonus panel with the calendar and the
// prize wheel, which cannot be closed while a prize won on the wheel is still to be given).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/UiCallback.h"
#include "game/battle/BattleHooks.h"

namespace fw {
class CenterOnClick;
}

namespace fw::game {

class OpenPopup : public Component {
 public:
  FW_COMPONENT(OpenPopup)

  Ref<GameObject> toOpen;
  Ref<GameObject> toClose;
  Ref<GameObject> toOpen2;
  Ref<GameObject> toClose2;
  std::vector<UiCallback> myEvent;
  Ref<OpenPopup> nextPopup;

  void OnClick();
  void PublicClick() { OnClick(); }
  static void Describe(TypeBuilder<OpenPopup>& t);
};

class TowerOpenPopup : public Component {
 public:
  FW_COMPONENT(TowerOpenPopup)

  Ref<GameObject> toOpen;
  Ref<GameObject> toClose;
  std::vector<UiCallback> myEvent;

  void OnClick();
  void PublicOnClick() { OnClick(); }
  static void Describe(TypeBuilder<TowerOpenPopup>& t);
};

class OpenBonusPanel : public Component, public IBonusPanelOpener {
 public:
  FW_COMPONENT(OpenBonusPanel)

  Ref<GameObject> bonusPanel;
  bool active = true;  // true: this button opens the panel; false: it closes it
  Ref<CenterOnClick> uiCenterOnClick;
  std::vector<UiCallback> onFinished;

  void OnClick();
  void PublicOnClick() override { OnClick(); }
  static void Describe(TypeBuilder<OpenBonusPanel>& t);
};

}  // namespace fw::game
