/*
 * Owns the life of the rate window. OnStart settles the store address or removes the whole object;
 * OpenRateWindow builds the window or shows the hidden one again; Rate passes the first rating to
 * the window's StarRate_Pref, whose routine later calls back to OpenUrl and DestroyRateWindow.
 * `rateWindow` tells whether a copy exists, and `isRated` blocks repeats until the next opening.
 */
#include "game/shell/StarsRateController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/device/UrlOpener.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Instantiate.h"
#include "engine/ui/Widget.h"
#include "game/shell/RateDialog.h"
#include "game/shell/StarRate.h"
#include "game/shell/StoreSettings.h"
#include "game/shell/Widgets.h"

namespace fw::game {
namespace {
// The constant exists for its initializer, which registers the reset during static initialization;
// the comma operator then yields true.
const bool kReset = (Engine::RegisterStaticReset([] { StarsRateController::Instance = {}; }), true);

void ClearReminder() {
  if (RateDialog* d = RateDialog::Instance.Get()) d->dialogOpened = false;
}
}  // namespace

void StarsRateController::Describe(TypeBuilder<StarsRateController>& t) {
  t.Field("minValue_OpenUrl", &StarsRateController::minValue_OpenUrl)
      .Field("rateWindow", &StarsRateController::rateWindow)
      .Field("windowParent", &StarsRateController::windowParent)
      .Field("windowPath", &StarsRateController::windowPath)
      .Field("andoidURL", &StarsRateController::andoidURL)
      .Field("settingsFile", &StarsRateController::settingsFile)
      .Field("isRated", &StarsRateController::isRated)
      .Method("OpenRateWindow", &StarsRateController::OpenRateWindow)
      .Method("Rate", &StarsRateController::Rate)
      .Method("CloseRateWindow", &StarsRateController::CloseRateWindow)
      .Method("DestroyRateWindow", &StarsRateController::DestroyRateWindow)
      .Method("OpenUrl", &StarsRateController::OpenUrl);
}
FW_REGISTER_COMPONENT(StarsRateController)

void StarsRateController::OnCreate() {
  Instance = this;
  IRatePrompt::instance = this;
}

void StarsRateController::OnStart() {
  // An address set in the scene wins; the settings file is read only when there is none.
  if (andoidURL.empty() && !settingsFile.empty()) {
    if (auto s = StoreSettings::Load(settingsFile)) andoidURL = s->storePageUrl;
  }
  if (!andoidURL.empty()) {
    std::string why = UrlOpener::Refusal(andoidURL);
    if (!why.empty()) {
      Log::Error("StarsRateController: the store page address is refused: " + why);
      // Clearing a refused address sends it down the same path as a missing one, so the object is
      // destroyed below.
      andoidURL.clear();
    }
  }
  // Without a store page the prompt has nowhere to send a rating: no window ever opens.
  if (andoidURL.empty()) Destroy(gameObject());
}

void StarsRateController::OpenRateWindow() {
  // A caller may still hold this controller after OnStart has asked for its destruction, so the
  // request is dropped here.
  if (IsDestroying() || gameObject()->IsDestroying()) return;
  if (!widgets::Present(rateWindow)) {
    std::string error;
    const GameObject* original = Engine::Get().scenes().GetTemplate(windowPath, &error);
    if (!original) {
      Log::Error("StarsRateController: " + error);
      return;
    }
    Transform* parent = windowParent.Get();
    GameObject* copy = Instantiate(original, parent);
    copy->transform()->localPosition = Vec3(0);
    // The panel takes its parent's size only when both carry a Widget; otherwise it keeps the
    // template's size.
    if (Widget* panel = copy->GetComponent<Widget>(); panel && parent) {
      if (Widget* area = parent->gameObject()->GetComponent<Widget>()) {
        panel->width = area->width;
        panel->height = area->height;
      }
    }
    rateWindow = copy;
  }
  rateWindow->SetActive(true);
  // Each opening accepts a new rating, even in a reused window. The stored "WasRated" stays set.
  isRated = false;
}

void StarsRateController::Rate(int value) {
  if (isRated) return;
  if (widgets::Present(rateWindow)) {
    if (auto* pref = rateWindow->GetComponentInChildren<StarRate_Pref>(true)) pref->Rate(value, minValue_OpenUrl);
  }
  if (RateDialog* d = RateDialog::Instance.Get()) {
    d->dialogOpened = false;
    if (value == minValue_OpenUrl) d->SetUserClickButtonRate(true);
  }
  isRated = true;
  Prefs::SetInt(kWasRated, 1);
}

void StarsRateController::CloseRateWindow() {
  if (!widgets::Present(rateWindow)) return;
  ClearReminder();
  rateWindow->SetActive(false);
}

// Hiding takes the window off screen without relying on when Destroy takes effect. Emptying the
// reference makes a second call return at the check above and the next opening build a new copy.
void StarsRateController::DestroyRateWindow() {
  if (!widgets::Present(rateWindow)) return;
  ClearReminder();
  rateWindow->SetActive(false);
  Destroy(rateWindow.Get());
  rateWindow = {};
}

void StarsRateController::OpenUrl() { UrlOpener::Open(andoidURL); }

}  // namespace fw::game
