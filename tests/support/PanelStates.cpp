/*
 * Brings the battle scene into named UI states and finds the windows that those states leave out.
 * Each recipe in States() begins with Fresh(), directly or through InPlay(), and then reaches its
 * panel by taps and calls on the GameController. NoteWindows() gathers window paths into a set,
 * WindowsNotSeen() lists the windows with buttons that are missing from it, and ShowAlone() opens
 * one by its path. Every Fresh() replaces the engine and `gc`, so no pointer into an earlier scene
 * may be kept across it.
 */
#include "tests/support/PanelStates.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/SceneManager.h"
#include "engine/device/SystemLanguage.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/StateDump.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "game/battle/GameController.h"

namespace fw::test {

// GoogleTest allows only letters, digits and underscores in these names, so "19.5" becomes "19_5".
// Characters other than dots are passed on unchanged.
std::string PhoneShapeName(const ::testing::TestParamInfo<PhoneShape>& info) {
  std::string n = info.param.name;
  std::replace(n.begin(), n.end(), '.', '_');
  return n;
}

// Without a Panel, an object counts only if its widget blocks touches and is at least 1080 by 1920
// units.
bool IsWindow(const GameObject& go) {
  if (go.GetComponent<Panel>()) return true;
  const Widget* w = go.GetComponent<Widget>();
  return w && w->blocksTouches && w->width >= 1080 && w->height >= 1920;
}

// The nearest panel wins, beginning with the object itself; null means that none encloses it.
const Panel* PanelOf(const GameObject& go) {
  for (const Transform* t = go.transform(); t; t = t->parent())
    if (const Panel* p = t->GetComponent<Panel>()) return p;
  return nullptr;
}

// Asks what a touch at the centre of the widget would hit. Another panel counts only if it is
// strictly deeper, so equal depths give false, while a widget outside any panel is under whichever
// panel is hit.
bool UnderAHigherPanel(const GameObject& go) {
  const Widget* widget = go.GetComponent<Widget>();
  if (!widget) return false;
  const Panel* mine = PanelOf(go);
  const GameObject* cover = UiSystem::Get().HitTest(UiSystem::Get().UiToScreen(widget->UiBounds().center()));
  const Panel* theirs = cover ? PanelOf(*cover) : nullptr;
  return theirs && theirs != mine && (!mine || theirs->depth > mine->depth);
}

void PanelStateTest::Fresh(bool tutorialOffer, int keys, float flagLevel, bool bonusNext) {
  // The old engine is destroyed first; assigning alone would build the new one while the old one
  // still lived.
  engine_.reset();
  engine_ = std::make_unique<Engine>(MakeConfig());
  Platform::Install(engine(), {});
  // A new engine starts in the default language.
  if (!language.empty()) SystemLanguage::SetOverride(language);
  Screen::SetResolution(GetParam().width, GetParam().height);
  // The prefs are written before the scene loads, so its objects find them when they start.
  Prefs::SetInt("IsTutorial", tutorialOffer ? 1 : 0);
  Prefs::SetInt("Keys", keys);
  Prefs::SetFloat("FlagLevel", flagLevel);
  Prefs::SetInt("CanBonus", bonusNext ? 1 : 0);
  LoadResult r = engine().scenes().LoadSceneNow("Battle");
  ASSERT_TRUE(r.ok) << r.error;
  Frames(2);
  gc = game::GameController::Instance.Get();
  ASSERT_TRUE(gc);
}

void PanelStateTest::Tap(const char* path) { ASSERT_TRUE(TapObject(path)) << "while entering the state"; }

void PanelStateTest::InPlay(int keys, float flagLevel) {
  Fresh(false, keys, flagLevel);
  Tap("UI Root/StartPanel/PlayButton");
  Frames(5);
}

void PanelStateTest::EndLevel(bool won) {
  gc->GameOver(won);
  Frames(120);  // panels, flags and chest arrows that come with a delay
}

void PanelStateTest::SpendKeysInTheChestRoom() {
  const Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  // Each chest takes one key, so the loop ends when the keys run out or after six slots. Keys left
  // over fail the last check.
  for (int i = 0; i < 6 && gc->keys > 0; ++i) {
    const GameObject* box = engine().scenes().FindObject("LootGrid/Slot" + std::to_string(i) + "/Box");
    ASSERT_TRUE(box) << "chest " << i;
    const int keys = gc->keys;
    // The tap goes to the point on screen where the box is drawn, aimed 0.4 above its origin, so
    // the camera and whatever covers the chest are tested too.
    Input::Script().Tap(Vec2(cam->WorldToScreenPoint(box->transform()->position() + Vec3(0, 0.4f, 0))));
    // Up to ten frames let the scripted tap play out, and one more lets the game act on it.
    for (int f = 0; f < 10 && !Input::Script().done(); ++f) Frames(1);
    Frames(1);
    ASSERT_EQ(gc->keys, keys - 1) << GetParam().name << ": a tap on chest " << i << " where it is drawn";
  }
  ASSERT_EQ(gc->keys, 0);
}

// Each recipe is complete in itself, so the states can run singly or in any order. The commas
// evaluate from left to right, which keeps the steps in sequence.
std::vector<PanelStateTest::State> PanelStateTest::States() {
  using T = PanelStateTest;
  return {
      {"start", [](T& t) { t.Fresh(); }},
      {"tutorial offer", [](T& t) { t.Fresh(true); }},
      {"tutorial screen", [](T& t) { t.Fresh(true), t.Tap("UI Root/Tutorial/TutorialStarter/Start"); }},
      {"settings from the start screen", [](T& t) { t.Fresh(), t.Tap("UI Root/StartPanel/SettingsButton"); }},
      {"skins shop", [](T& t) { t.Fresh(), t.Tap("UI Root/StartPanel/ShopButton"), t.Frames(30); }},
      {"daily rewards", [](T& t) { t.Fresh(), t.Tap("UI Root/StartPanel/DailyButton"), t.Frames(120); }},
      {"piggy bank", [](T& t) { t.Fresh(), t.Tap("UI Root/StartPanel/PiggyButton"), t.Frames(30); }},
      {"in play", [](T& t) { t.InPlay(); }},
      {"bonus level", [](T& t) { t.Fresh(false, 0, 0, true), t.Tap("UI Root/StartPanel/PlayButton"), t.Frames(5); }},
      {"pause", [](T& t) { t.InPlay(), t.Tap("UI Root/GamePanel/PauseButton"); }},
      {"settings from the pause menu",
       [](T& t) { t.InPlay(), t.Tap("UI Root/GamePanel/PauseButton"), t.Tap("UI Root/Pause/Menu/Settings"); }},
      {"win", [](T& t) { t.InPlay(), t.EndLevel(true); }},
      {"lose with a second chance", [](T& t) { t.InPlay(), t.EndLevel(false); }},
      {"lose without a second chance",
       [](T& t) {
         t.InPlay(), t.EndLevel(false);
         // The second chance is used up here, so the next loss ends without one.
         t.gc->SecondChangeAfterAds();
         t.Frames(10);
         t.EndLevel(false);
       }},
      {"new flag", [](T& t) { t.InPlay(0, 99.0f), t.EndLevel(true); }},
      // With three keys the chest panel first shows a closed chest; behind it the chest room's
      // chests are what a finger taps, and its buttons show once the keys are spent on them.
      {"chest, closed", [](T& t) { t.InPlay(3), t.EndLevel(true); }},
      {"chest, keys spent",
       [](T& t) {
         t.InPlay(3), t.EndLevel(true), t.Tap("UI Root/ChestPanel/Chests/ClosedChest/Chest"), t.Frames(60);
         t.SpendKeysInTheChestRoom();
       }},
      {"bonus win",
       [](T& t) {
         t.InPlay();
         // The flag is set after an ordinary level has begun, so only its ending is that of a
         // bonus level.
         t.gc->isBonusLevel = true;
         t.EndLevel(true);
       }},
  };
}

// Notes every window around the object as well, not just the nearest one.
void PanelStateTest::NoteWindows(const GameObject& object, std::set<std::string>& seen) {
  for (const Transform* t = object.transform(); t; t = t->parent())
    if (IsWindow(*t->gameObject())) seen.insert(ObjectPath(*t->gameObject()));
}

std::vector<std::string> PanelStateTest::WindowsNotSeen(const std::set<std::string>& seen) {
  Fresh();
  std::vector<std::string> others;
  for (Scene* scene : engine().scenes().liveScenes()) {
    for (const auto& go : scene->objects()) {
      if (!IsWindow(*go) || seen.count(ObjectPath(*go))) continue;
      bool hasButton = false;
      // A button counts for its nearest window alone, so a window whose buttons all sit in an
      // inner window is not listed. Inactive buttons are included, since most of these windows may
      // be closed.
      for (const Button* b : go->GetComponentsInChildren<Button>(true)) {
        const Transform* t = b->transform();
        while (t && !IsWindow(*t->gameObject())) t = t->parent();
        if (t == go->transform()) hasButton = true;
      }
      if (hasButton) others.push_back(ObjectPath(*go));
    }
  }
  return others;
}

void PanelStateTest::ShowAlone(const std::string& path) {
  Fresh();
  GameObject* panel = engine().scenes().FindObject(path);
  ASSERT_TRUE(panel) << path;
  for (Scene* scene : engine().scenes().liveScenes())
    for (const auto& go : scene->objects()) {
      // Windows above and below the panel are left as they are: switching off one above would hide
      // the panel with it.
      const bool related =
          go->transform()->IsChildOf(panel->transform()) || panel->transform()->IsChildOf(go->transform());
      if (IsWindow(*go) && !related) go->SetActive(false);
    }
  // An object shows only if all its parents are active, so the whole chain is switched on.
  for (Transform* t = panel->transform(); t; t = t->parent()) t->gameObject()->SetActive(true);
  Frames(1);
}

}  // namespace fw::test
