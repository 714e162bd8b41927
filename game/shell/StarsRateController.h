// The rate window's owner: creates the window from its template under `windowParent`, shows,
// closes and destroys it, and records a rating ("WasRated", and for the store-opening rating
// "IsUserClickButtonRate" through the reminder). The battle opens it at fixed levels
// (IRatePrompt); the reminder (RateDialog) opens it after a while of play.
//
// The store page address is `andoidURL`, or, when the scene leaves it empty, the "storePageUrl"
// of `settingsFile`. Without an address the controller removes itself before its first frame.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"
#include "game/battle/BattleHooks.h"

namespace fw::game {

class StarsRateController : public Component, public IRatePrompt {
 public:
  FW_COMPONENT(StarsRateController)
  static inline Ref<StarsRateController> Instance;
  static constexpr const char* kWasRated = "WasRated";

  int minValue_OpenUrl = 5;
  Ref<GameObject> rateWindow;
  Ref<Transform> windowParent;
  std::string windowPath;  // template path under templates/ ("shell/RateWindow")
  std::string andoidURL;
  std::string settingsFile = "settings/store.json";
  bool isRated = false;

  void OpenRateWindow() override;
  void Rate(int value);
  void CloseRateWindow();
  void DestroyRateWindow();
  void OpenUrl();

  void OnCreate() override;
  void OnStart() override;
  static void Describe(TypeBuilder<StarsRateController>& t);
};

}  // namespace fw::game
