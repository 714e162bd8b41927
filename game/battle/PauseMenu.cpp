/*
 * Stops and restarts game time around the pause menu, with paused_ recording whether this menu is
 * what stopped it.
 */
#include "game/battle/PauseMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/battle/GameController.h"

namespace fw::game {

void PauseMenu::Describe(TypeBuilder<PauseMenu>& t) {
  t.Field("menu", &PauseMenu::menu)
      .Field("onLeave", &PauseMenu::onLeave)
      .Field("onSettings", &PauseMenu::onSettings)
      .Method("Pause", &PauseMenu::Pause)
      .Method("Resume", &PauseMenu::Resume)
      .Method("FastGameOver", &PauseMenu::FastGameOver)
      .Method("OpenSettings", &PauseMenu::OpenSettings);
}
FW_REGISTER_COMPONENT(PauseMenu)

void PauseMenu::Pause() {
  const GameController* gc = GameController::Instance.Get();
  if (!gc || !(gc->isGameOn || gc->isBonusLvlOn) || paused_) return;
  paused_ = true;
  Time::SetTimeScale(0);
  if (menu) menu->SetActive(true);
}

void PauseMenu::Resume() {
  if (menu) menu->SetActive(false);
  // The menu is hidden in any case, but the time scale is left alone unless Pause() had set it to
  // 0.
  if (!paused_) return;
  paused_ = false;
  Time::SetTimeScale(1);
}

void PauseMenu::FastGameOver() {
  if (GameController* gc = GameController::Instance.Get()) gc->FastGameOver();
  // Game time runs again before the onLeave bindings are called, so what they open does not start
  // in a frozen game.
  Resume();
  UiCallback::ExecuteAll(onLeave);
}

void PauseMenu::OpenSettings() { UiCallback::ExecuteAll(onSettings); }

}  // namespace fw::game
