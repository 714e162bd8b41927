/*
 * Offers the tutorial and walks the player through a row of screens over a shared fader.
 * StartUpCheck() decides from a stored preference whether the offer appears, and StartTutorial()
 * opens the first screen. From there OpenScreen() and NextScreen() close the current screen, move
 * currentScreen and show the new one, at once or through DelayedScreen(). Once isTutorial is
 * false, they still close a screen but open none.
 */
#include "game/battle/TowerTutorial.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "game/battle/BattleUi.h"

namespace fw::game {
namespace {
// The constant exists only for its initializer, which registers the reset of Instance before the
// game starts.
[[maybe_unused]] const bool kStaticReset = (Engine::RegisterStaticReset([] { TowerTutorial::Instance = {}; }), true);
constexpr float kNextScreenDelay = 2.15f;
}  // namespace

void TowerTutorial::Describe(TypeBuilder<TowerTutorial>& t) {
  t.Field("isTutorial", &TowerTutorial::isTutorial)
      .Field("currentScreen", &TowerTutorial::currentScreen)
      .Field("screens", &TowerTutorial::screens)
      .Field("bgFader", &TowerTutorial::bgFader)
      .Field("tutorialStarter", &TowerTutorial::tutorialStarter);
  t.Method("ActivateMe", &TowerTutorial::ActivateMe)
      .Method("StartTutorial", &TowerTutorial::StartTutorial)
      .Method("NextScreen", &TowerTutorial::NextScreen)
      .Method("CloseCurrent", &TowerTutorial::CloseCurrent)
      .Method("EndTutorial", &TowerTutorial::EndTutorial)
      .Method("OpenScreenNow", &TowerTutorial::OpenScreenNow)
      .Method("NextScreenNow", &TowerTutorial::NextScreenNow)
      .Method("NextScreenDelayed", &TowerTutorial::NextScreenDelayed);
}
FW_REGISTER_COMPONENT(TowerTutorial)

void TowerTutorial::OnCreate() { Instance = this; }

void TowerTutorial::OnDestroy() {
  // Clears the pointer only if it is still this object's, so a tutorial created later keeps its
  // registration.
  if (Instance.Get() == this) Instance = {};
}

void TowerTutorial::OnStart() { StartUpCheck(); }

void TowerTutorial::ActivateMe() { StartUpCheck(); }

void TowerTutorial::StartUpCheck() {
  // With nothing stored the default of 1 applies, so a first run gets the offer.
  isTutorial = Prefs::GetIntInRange("IsTutorial", 1) > 0;
  ui::SetActive(tutorialStarter, isTutorial);
  // The offer is made on one run only, whether or not the player takes it.
  Prefs::SetInt("IsTutorial", 0);
}

void TowerTutorial::StartTutorial() {
  ui::SetActive(tutorialStarter, false);
  if (!isTutorial) return;
  currentScreen = 0;
  ShowCurrent();
}

void TowerTutorial::ShowCurrent() {
  ui::SetActive(bgFader, true);
  if (currentScreen >= 0 && currentScreen < static_cast<int>(screens.size()))
    ui::SetActive(screens[static_cast<std::size_t>(currentScreen)], true);
}

void TowerTutorial::CloseCurrent() {
  ui::SetActive(bgFader, false);
  if (currentScreen >= 0 && currentScreen < static_cast<int>(screens.size()))
    ui::SetActive(screens[static_cast<std::size_t>(currentScreen)], false);
}

void TowerTutorial::OpenScreen(int index, bool isDelay, float delay) {
  // Must come before currentScreen changes, since CloseCurrent() uses it to find the screen to
  // hide.
  CloseCurrent();
  if (!isTutorial) return;
  currentScreen = index;
  if (isDelay) StartRoutine(DelayedScreen(delay));
  else ShowCurrent();
}

void TowerTutorial::NextScreen(bool isDelay) {
  CloseCurrent();
  if (!isTutorial) return;
  currentScreen += 1;
  // With three screens, stepping on from index 2 gives 3 and ends the tutorial. The index then
  // stays past the end, which the range checks in ShowCurrent() and CloseCurrent() tolerate.
  if (currentScreen >= static_cast<int>(screens.size())) {
    EndTutorial();
    return;
  }
  if (isDelay) StartRoutine(DelayedScreen(kNextScreenDelay));
  else ShowCurrent();
}

Routine TowerTutorial::DelayedScreen(float delay) {
  co_await WaitForSeconds(delay);
  ShowCurrent();  // the screen index is read when the wait ends
}

void TowerTutorial::EndTutorial() {
  ui::SetActive(bgFader, false);
  isTutorial = false;
  Prefs::SetInt("IsTutorial", 0);
}

}  // namespace fw::game
