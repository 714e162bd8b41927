/*
 * Carries out button clicks that switch panels and fire callbacks. OpenPopup and TowerOpenPopup
 * play the shared click sound, switch their panels and only then run myEvent; OpenPopup can also
 * queue the next popup's OnClick, which makes a chain. OpenBonusPanel reaches the prize wheel and
 * the calendar through LiveHook, so it also works when neither exists.
 */
#include "game/shell/OpenPopup.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/CenterOnClick.h"
#include "game/shell/ShellHooks.h"
#include "game/shell/SoundManager.h"
#include "game/shell/Widgets.h"

namespace fw::game {
namespace {

void PlayClick() {
  if (SoundManager* sm = SoundManager::Instance.Get()) SoundManager::Play(sm->soundClick.Get());
}

void Show(const Ref<GameObject>& object, bool visible) {
  if (widgets::Present(object)) object->SetActive(visible);
}

// Holds a Ref, not a raw pointer, because the next popup may be destroyed during the two waits; it
// is looked up again afterwards. A click in frame 10 opens the next popup at the end of frame 11.
Routine OpenNextLater(Ref<OpenPopup> next) {
  co_await NextFrame{};
  co_await EndOfFrame{};
  if (OpenPopup* p = next.Get()) p->OnClick();
}

}  // namespace

void OpenPopup::Describe(TypeBuilder<OpenPopup>& t) {
  t.Field("toOpen", &OpenPopup::toOpen)
      .Field("toClose", &OpenPopup::toClose)
      .Field("toOpen2", &OpenPopup::toOpen2)
      .Field("toClose2", &OpenPopup::toClose2)
      .Field("myEvent", &OpenPopup::myEvent)
      .Field("nextPopup", &OpenPopup::nextPopup)
      .Method("OnClick", &OpenPopup::OnClick)
      .Method("PublicClick", &OpenPopup::PublicClick);
}
FW_REGISTER_COMPONENT(OpenPopup)

void OpenPopup::OnClick() {
  PlayClick();
  // Later calls win when one object sits in several fields: the same panel in toOpen and toClose
  // ends hidden, while one in toClose and toOpen2 ends visible.
  Show(toOpen, true);
  Show(toClose, false);
  Show(toOpen2, true);
  Show(toClose2, false);
  UiCallback::ExecuteAll(myEvent);
  // The routine belongs to this object: a popup hidden by its own click would stop it, so the chain
  // runs on the next popup's object, which stays alive while it waits.
  if (OpenPopup* next = nextPopup.Get()) {
    // Tested after the panels and callbacks have run, so it sees whether this click hid its own
    // object. If both popups are inactive the chain ends here.
    if (isActiveAndEnabled()) StartRoutine(OpenNextLater(nextPopup));
    else if (next->isActiveAndEnabled()) next->StartRoutine(OpenNextLater(nextPopup));
  }
}

void TowerOpenPopup::Describe(TypeBuilder<TowerOpenPopup>& t) {
  t.Field("toOpen", &TowerOpenPopup::toOpen)
      .Field("toClose", &TowerOpenPopup::toClose)
      .Field("myEvent", &TowerOpenPopup::myEvent)
      .Method("OnClick", &TowerOpenPopup::OnClick)
      .Method("PublicOnClick", &TowerOpenPopup::PublicOnClick);
}
FW_REGISTER_COMPONENT(TowerOpenPopup)

void TowerOpenPopup::OnClick() {
  PlayClick();
  Show(toOpen, true);
  Show(toClose, false);
  UiCallback::ExecuteAll(myEvent);
}

void OpenBonusPanel::Describe(TypeBuilder<OpenBonusPanel>& t) {
  t.Field("bonusPanel", &OpenBonusPanel::bonusPanel)
      .Field("active", &OpenBonusPanel::active)
      .Field("uiCenterOnClick", &OpenBonusPanel::uiCenterOnClick)
      .Field("onFinished", &OpenBonusPanel::onFinished)
      .Method("OnClick", &OpenBonusPanel::OnClick)
      .Method("PublicOnClick", &OpenBonusPanel::PublicOnClick);
}
FW_REGISTER_COMPONENT(OpenBonusPanel)

void OpenBonusPanel::OnClick() {
  if (!active) {
    // Returns before the callbacks and the hide, so a refused close changes nothing.
    if (IPrizeWheel* wheel = LiveHook<IPrizeWheel>(); wheel && wheel->IsPrizeToGive()) return;
    UiCallback::ExecuteAll(onFinished);
  }
  Show(bonusPanel, active);
  if (active) {
    if (IDailyCalendar* calendar = LiveHook<IDailyCalendar>()) {
      // The calendar is laid out after the panel is shown, and centring follows only when a
      // calendar exists.
      calendar->InitRewards();
      if (CenterOnClick* c = uiCenterOnClick.Get()) c->OnClick();
    }
  }
}

}  // namespace fw::game
