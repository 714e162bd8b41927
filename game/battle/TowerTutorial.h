// The tutorial screens shown over a dimmed background, offered once on the first run ("IsTutorial")
// and stepped through by the screens' buttons.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class TowerTutorial : public Component {
 public:
  FW_COMPONENT(TowerTutorial)

  static inline Ref<TowerTutorial> Instance;

  bool isTutorial = false;
  int currentScreen = 0;
  std::vector<Ref<GameObject>> screens;
  Ref<GameObject> bgFader;
  Ref<GameObject> tutorialStarter;

  void ActivateMe();
  void StartTutorial();
  void OpenScreen(int index, bool isDelay, float delay);
  void NextScreen(bool isDelay);
  void CloseCurrent();
  void EndTutorial();
  Routine DelayedScreen(float delay);

  // Button forms with one argument each (buttons pass at most one): OpenScreen now, and the two
  // NextScreen variants.
  void OpenScreenNow(int index) { OpenScreen(index, false, 0); }
  void NextScreenNow() { NextScreen(false); }
  void NextScreenDelayed() { NextScreen(true); }

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<TowerTutorial>& t);

 private:
  void StartUpCheck();
  void ShowCurrent();
};

}  // namespace fw::game
