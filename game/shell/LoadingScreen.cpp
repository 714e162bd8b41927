/*
 * Watches the scene manager each frame, showing the overlay when a load runs from the first scene
 * and hiding it when no load is left. Progress values and the start of the dot animation come from
 * outside, through UpdateProgress and LabelUpdate. The animation restarts itself without end, so
 * Hide is what stops it. A separate component, LoadingThing, fills a sprite by elapsed time alone,
 * whatever the real progress.
 */
#include "game/shell/LoadingScreen.h"

#include <cmath>

#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/shell/LanguageTexts.h"
#include "game/shell/Widgets.h"

namespace fw::game {
namespace {
const bool kReset = (Engine::RegisterStaticReset([] { LoadingScreen::Instance = {}; }), true);
}  // namespace

void LoadingScreen::Describe(TypeBuilder<LoadingScreen>& t) {
  t.Field("dontDestroy", &LoadingScreen::dontDestroy)
      .Field("loadingScreen", &LoadingScreen::loadingScreen)
      .Field("loadingLabel", &LoadingScreen::loadingLabel)
      .Field("labelPerfix", &LoadingScreen::labelPerfix)
      .Field("labelPerfixKey", &LoadingScreen::labelPerfixKey)
      .Field("labelUpdateTime", &LoadingScreen::labelUpdateTime)
      .Field("maxPoints", &LoadingScreen::maxPoints)
      .Field("currentPoints", &LoadingScreen::currentPoints)
      .Field("isShown", &LoadingScreen::isShown)
      .Field("progressBarUI", &LoadingScreen::progressBarUI)
      .Field("progressPercentLabelUI", &LoadingScreen::progressPercentLabelUI)
      .Field("oldValue", &LoadingScreen::oldValue)
      .Method("Show", &LoadingScreen::Show)
      .Method("Hide", &LoadingScreen::Hide)
      .Method("UpdateProgress", &LoadingScreen::UpdateProgress);
}
FW_REGISTER_COMPONENT(LoadingScreen)

void LoadingScreen::OnCreate() {
  if (dontDestroy) {
    // A false result ends creation here, before the label is touched.
    if (!ClaimSingleton(this, Instance, true)) return;
  } else {
    Instance = this;
  }
  // Looked up once and kept, since Show, Hide and the dot animation all go back to labelPerfix as
  // the bare text. It must come before SetLabel, or the label would start with the old prefix.
  if (!labelPerfixKey.empty()) labelPerfix = LanguageTexts::TextOr(labelPerfixKey);
  SetLabel(labelPerfix);
}

void LoadingScreen::OnStart() { Screen::SetSleepTimeout(Screen::kNeverSleep); }

void LoadingScreen::OnUpdate() {
  SceneManager& scenes = Engine::Get().scenes();
  const bool loading = scenes.IsLoading();
  // Only scene index 0 brings the overlay up by itself, while hiding applies in any scene. Testing
  // isShown makes each call happen once per change instead of every frame.
  if (loading && !isShown && scenes.SceneIndexOf(scenes.active().name()) == 0) Show();
  else if (!loading && isShown) Hide();
}

void LoadingScreen::SetLabel(const std::string& text) { widgets::SetText(loadingLabel, text); }

void LoadingScreen::Show() {
  widgets::SetActive(loadingScreen, true);
  isShown = true;
  SetLabel(labelPerfix);
}

void LoadingScreen::Hide() {
  widgets::SetActive(loadingScreen, false);
  isShown = false;
  SetLabel(labelPerfix);
  currentPoints = 0;
  // Routines may have been started on the overlay's own components, which the StopAllRoutines call
  // on this component does not cover.
  if (GameObject* overlay = loadingScreen.Get()) {
    for (const auto& c : overlay->components()) c->StopAllRoutines();
  }
  StopAllRoutines();
}

// Each run makes one tick and then starts the next. With maxPoints at 3 the label gains one, two
// and three dots, and the fourth tick clears them. Starting it twice gives two chains that share
// currentPoints and the label, so the dots advance twice as fast.
Routine LoadingScreen::LabelUpdate() {
  co_await WaitForSecondsRealtime(labelUpdateTime);
  currentPoints += 1;
  if (currentPoints > maxPoints) {
    currentPoints = 0;
    SetLabel(labelPerfix);
  } else {
    SetLabel(widgets::Text(loadingLabel) + ".");
  }
  StartRoutine(LabelUpdate());
}

void LoadingScreen::UpdateProgress(float value) {
  // The bar never moves backwards. Writing the test as a negated > also turns away NaN, which
  // would fail every comparison.
  if (!(value > oldValue)) return;
  if (UiSprite* bar = progressBarUI.Get()) bar->SetFillAmount(value);
  // The cast cuts off the fraction, so 0.999 reads "99%" and "100%" appears only when the load
  // reports 1.
  widgets::SetText(progressPercentLabelUI, std::to_string(static_cast<int>(value * 100.0f)) + "%");
  oldValue = value;
}

void LoadingThing::Describe(TypeBuilder<LoadingThing>& t) {
  t.Field("maxLoadTime", &LoadingThing::maxLoadTime)
      .Field("loadTime", &LoadingThing::loadTime)
      .Field("mySprite", &LoadingThing::mySprite);
}
FW_REGISTER_COMPONENT(LoadingThing)

void LoadingThing::OnEnable() { loadTime = 0; }

void LoadingThing::OnUpdate() {
  loadTime += Time::deltaTime();
  // A maxLoadTime of zero or less shows a full sprite and avoids dividing by zero; otherwise 1 s
  // out of 4 fills a quarter.
  if (UiSprite* s = mySprite.Get()) s->SetFillAmount(maxLoadTime > 0 ? loadTime / maxLoadTime : 1.0f);
}

}  // namespace fw::game
