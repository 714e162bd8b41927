// The loading overlay: shows itself while a background scene load runs from the first scene,
// hides itself when no load runs, animates its "Loading" label one dot a second (real time) and
// shows progress that never moves backwards. LoadingThing is a small wait indicator that fills up
// over a fixed time whenever it is shown.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class Label;
class UiSprite;
}  // namespace fw

namespace fw::game {

class LoadingScreen : public Component {
 public:
  FW_COMPONENT(LoadingScreen)
  static inline Ref<LoadingScreen> Instance;

  bool dontDestroy = false;
  Ref<GameObject> loadingScreen;
  Ref<Label> loadingLabel;
  std::string labelPerfix = "Loading";
  // When set, the prefix is this entry of the text table in the player's language.
  std::string labelPerfixKey;
  float labelUpdateTime = 1;
  int maxPoints = 3;
  int currentPoints = 0;
  bool isShown = false;
  Ref<UiSprite> progressBarUI;
  Ref<Label> progressPercentLabelUI;
  float oldValue = 0;

  void Show();
  void Hide();
  void UpdateProgress(float value);
  // One label step after `labelUpdateTime` seconds of real time; each step starts the next on the
  // overlay, so Hide() stops the animation wherever it was started.
  Routine LabelUpdate();

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  static void Describe(TypeBuilder<LoadingScreen>& t);

 private:
  void SetLabel(const std::string& text);
};

class LoadingThing : public Component {
 public:
  FW_COMPONENT(LoadingThing)
  float maxLoadTime = 1;
  float loadTime = 0;
  Ref<UiSprite> mySprite;
  void OnEnable() override;
  void OnUpdate() override;
  static void Describe(TypeBuilder<LoadingThing>& t);
};

}  // namespace fw::game
