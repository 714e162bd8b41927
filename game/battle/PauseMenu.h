// The pause menu of a level in play (data/templates/ui/PausePanel). Pause() (the in-play pause
// button, or the back key) freezes game time and shows `menu`; Resume() hides it and lets time run
// again. FastGameOver() leaves the level: GameController.FastGameOver, Resume, then the scene's
// `onLeave` bindings (the panels of the start screen); named so, the back key presses the leave
// button while the menu is open. OpenSettings() runs the scene's `onSettings` bindings.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/UiCallback.h"

namespace fw::game {

class PauseMenu : public Component {
 public:
  FW_COMPONENT(PauseMenu)
  Ref<GameObject> menu;
  std::vector<UiCallback> onLeave;
  std::vector<UiCallback> onSettings;

  // Only while a level (or the bonus level) is played; otherwise nothing.
  void Pause();
  void Resume();
  void FastGameOver();
  void OpenSettings();
  bool paused() const { return paused_; }

  static void Describe(TypeBuilder<PauseMenu>& t);

 private:
  bool paused_ = false;
};

}  // namespace fw::game
