/*
 * Carries a star press from button to thank-you. StarRate hands its value to StarsRateController,
 * which accepts one rating per opening and passes it back to StarRate_Pref::Rate. That starts a
 * routine which swaps the texts, lights the stars in turn, and then has the controller open the
 * store or wait before destroying the window. The controller is reached through its static
 * Instance, checked at each use.
 */
#include "game/shell/StarRate.h"

#include <algorithm>

#include "engine/anim/TweenAlpha.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "game/services/AnalyticsEventer.h"
#include "game/shell/LanguageTexts.h"
#include "game/shell/StarsRateController.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void StarRate::Describe(TypeBuilder<StarRate>& t) {
  t.Field("activeStar", &StarRate::activeStar)
      .Field("value", &StarRate::value)
      .Field("tweenAlpha", &StarRate::tweenAlpha)
      .Method("OnClick", &StarRate::OnClick)
      .Method("SetActiveStar", &StarRate::SetActiveStar);
}
FW_REGISTER_COMPONENT(StarRate)

void StarRate::OnClick() {
  if (StarsRateController* c = StarsRateController::Instance.Get()) {
    c->Rate(value);
    // Sent for every press, also one the controller ignored as a repeat.
    AnalyticsEventer::AddLog("Rate Game", {{"star", std::to_string(value)}});
  }
}

// The star object is activated before its tween restarts. Passing false only hides the object and
// leaves the tween as it is.
void StarRate::SetActiveStar(bool active) {
  widgets::SetActive(activeStar, active);
  if (active) {
    if (TweenAlpha* t = tweenAlpha.Get()) {
      t->ResetToBeginning();
      t->PlayForward();
    }
  }
}

void StarRate_BtnClose::Describe(TypeBuilder<StarRate_BtnClose>& t) {
  t.Field("isJustClose", &StarRate_BtnClose::isJustClose).Method("OnClick", &StarRate_BtnClose::OnClick);
}
FW_REGISTER_COMPONENT(StarRate_BtnClose)

void StarRate_BtnClose::OnClick() {
  StarsRateController* c = StarsRateController::Instance.Get();
  if (!c) return;
  // Just closing hides the window, so the next opening shows the same copy. The other branch
  // destroys it, and only that one is logged.
  if (isJustClose) {
    c->CloseRateWindow();
  } else {
    c->DestroyRateWindow();
    AnalyticsEventer::AddLog("Close Rate");
  }
}

void StarRate_Pref::Describe(TypeBuilder<StarRate_Pref>& t) {
  t.Field("textRate", &StarRate_Pref::textRate)
      .Field("textAfterRate", &StarRate_Pref::textAfterRate)
      .Field("stars", &StarRate_Pref::stars)
      .Field("starsParent", &StarRate_Pref::starsParent)
      .Field("deltaEnableStar", &StarRate_Pref::deltaEnableStar);
}
FW_REGISTER_COMPONENT(StarRate_Pref)

void StarRate_Pref::OnStart() {
  if (LanguageTexts* lt = LanguageTexts::Instance.Get()) widgets::SetText(textRate, lt->GetText("RateText"));
}

// The store decision is made here: with a minimum of 5, a rating of 4 gets the thanks alone.
void StarRate_Pref::Rate(int value, int minValue) { StartRoutine(ThankYou(value, value >= minValue)); }

Routine StarRate_Pref::ThankYou(int count, bool openStore) {
  if (LanguageTexts* lt = LanguageTexts::Instance.Get()) widgets::SetText(textAfterRate, lt->GetText("RateThanks"));
  if (Label* after = textAfterRate.Get()) after->gameObject()->SetActive(true);
  if (Label* before = textRate.Get()) before->gameObject()->SetActive(false);
  // Keeps the loop inside the row: a count of 7 with 5 stars lights 5, a negative count lights
  // none.
  const int lit = std::clamp(count, 0, static_cast<int>(stars.size()));
  for (int i = 0; i < lit; ++i) {
    if (StarRate* s = stars[static_cast<std::size_t>(i)].Get()) s->SetActiveStar(true);
    co_await WaitForSeconds(deltaEnableStar);
  }
  // Looked up only after the waits, since the controller may have gone while the stars were
  // lighting.
  StarsRateController* c = StarsRateController::Instance.Get();
  if (openStore && c) {
    c->OpenUrl();
    c->DestroyRateWindow();
    co_return;
  }
  co_await WaitForSeconds(2.0f);
  if ((c = StarsRateController::Instance.Get())) c->DestroyRateWindow();
}

}  // namespace fw::game
