// Every button a player can see in the shipped battle scene can be pressed with a finger: for each
// state the game's panels can be in, at three phone shapes, each button on top is tapped at its
// centre as drawn (through the input path), its bindings name live targets and methods that exist,
// and no two buttons of one panel overlap. The states come from playing the game; on top of those,
// every panel of the scene that no state showed is shown on its own, so a panel added later is
// covered without a change here.
#include <algorithm>
#include <functional>
#include <set>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/SceneManager.h"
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
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

struct Shape {
  const char* name;
  int width, height;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }
const Shape kShapes[] = {{"9x16", 1080, 1920}, {"9x19.5", 1080, 2340}, {"3x4", 1440, 1920}};

int clicks = 0;
void CountClick() { ++clicks; }

// A window of the UI: an object with a Panel, or a widget that blocks touches over the whole
// reference screen (a panel's backdrop container).
bool IsWindow(const GameObject& go) {
  if (go.GetComponent<Panel>()) return true;
  const Widget* w = go.GetComponent<Widget>();
  return w && w->blocksTouches && w->width >= 1080 && w->height >= 1920;
}

// The nearest panel at or above an object (null for a widget outside every panel).
const Panel* PanelOf(const GameObject& go) {
  for (const Transform* t = go.transform(); t; t = t->parent())
    if (const Panel* p = t->GetComponent<Panel>()) return p;
  return nullptr;
}

class Reachability : public fw::test::EngineTest, public ::testing::WithParamInterface<Shape> {
 protected:
  // A game state, set up from a fresh battle scene the way play gets there (taps where a player
  // taps, the controller's own operations where the game ends a level).
  struct State {
    std::string name;
    std::function<void(Reachability&)> enter;
  };

  void Fresh(bool tutorialOffer = false, int keys = 0, float flagLevel = 0) {
    engine_.reset();
    engine_ = std::make_unique<Engine>(MakeConfig());
    Platform::Install(engine(), {});
    Screen::SetResolution(GetParam().width, GetParam().height);
    Prefs::SetInt("IsTutorial", tutorialOffer ? 1 : 0);
    Prefs::SetInt("Keys", keys);
    Prefs::SetFloat("FlagLevel", flagLevel);
    LoadResult r = engine().scenes().LoadSceneNow("Battle");
    ASSERT_TRUE(r.ok) << r.error;
    Frames(2);
    gc = GameController::Instance.Get();
    ASSERT_TRUE(gc);
  }
  void Tap(const char* path) { ASSERT_TRUE(test::TapObject(path)) << "while entering the state"; }
  void InPlay(int keys = 0, float flagLevel = 0) {
    Fresh(false, keys, flagLevel);
    Tap("UI Root/StartPanel/PlayButton");
    Frames(5);
  }
  void EndLevel(bool won) {
    gc->GameOver(won);
    Frames(120);  // panels, flags and chest arrows that come with a delay
  }

  // Taps the chests of the chest room, drawn by the screen's camera, until no key is left; fails
  // when a tap on a chest where it is drawn spends no key.
  void SpendKeysInTheChestRoom() {
    const Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    for (int i = 0; i < 6 && gc->keys > 0; ++i) {
      const GameObject* box = engine().scenes().FindObject("LootGrid/Slot" + std::to_string(i) + "/Box");
      ASSERT_TRUE(box) << "chest " << i;
      const int keys = gc->keys;
      Input::Script().Tap(Vec2(cam->WorldToScreenPoint(box->transform()->position() + Vec3(0, 0.4f, 0))));
      for (int f = 0; f < 10 && !Input::Script().done(); ++f) Frames(1);
      Frames(1);
      ASSERT_EQ(gc->keys, keys - 1) << GetParam().name << ": a tap on chest " << i << " where it is drawn";
    }
    ASSERT_EQ(gc->keys, 0);
  }

  static std::vector<State> States() {
    return {
        {"start", [](Reachability& t) { t.Fresh(); }},
        {"tutorial offer", [](Reachability& t) { t.Fresh(true); }},
        {"tutorial screen", [](Reachability& t) { t.Fresh(true), t.Tap("UI Root/Tutorial/TutorialStarter/Start"); }},
        {"settings from the start screen",
         [](Reachability& t) { t.Fresh(), t.Tap("UI Root/StartPanel/SettingsButton"); }},
        {"skins shop", [](Reachability& t) { t.Fresh(), t.Tap("UI Root/StartPanel/ShopButton"), t.Frames(30); }},
        {"daily rewards", [](Reachability& t) { t.Fresh(), t.Tap("UI Root/StartPanel/DailyButton"), t.Frames(120); }},
        {"piggy bank", [](Reachability& t) { t.Fresh(), t.Tap("UI Root/StartPanel/PiggyButton"), t.Frames(30); }},
        {"in play", [](Reachability& t) { t.InPlay(); }},
        {"pause", [](Reachability& t) { t.InPlay(), t.Tap("UI Root/GamePanel/PauseButton"); }},
        {"settings from the pause menu",
         [](Reachability& t) {
           t.InPlay(), t.Tap("UI Root/GamePanel/PauseButton"), t.Tap("UI Root/Pause/Menu/Settings");
         }},
        {"win", [](Reachability& t) { t.InPlay(), t.EndLevel(true); }},
        {"lose with a second chance", [](Reachability& t) { t.InPlay(), t.EndLevel(false); }},
        {"lose without a second chance",
         [](Reachability& t) {
           t.InPlay(), t.EndLevel(false);
           t.gc->SecondChangeAfterAds();
           t.Frames(10);
           t.EndLevel(false);
         }},
        {"new flag", [](Reachability& t) { t.InPlay(0, 99.0f), t.EndLevel(true); }},
        // With three keys the chest panel first shows a closed chest; behind it the chest room's
        // chests are what a finger taps, and its buttons show once the keys are spent on them.
        {"chest, closed", [](Reachability& t) { t.InPlay(3), t.EndLevel(true); }},
        {"chest, keys spent",
         [](Reachability& t) {
           t.InPlay(3), t.EndLevel(true), t.Tap("UI Root/ChestPanel/Chests/ClosedChest/Chest"), t.Frames(60);
           t.SpendKeysInTheChestRoom();
         }},
        {"bonus win",
         [](Reachability& t) {
           t.InPlay();
           t.gc->isBonusLevel = true;
           t.EndLevel(true);
         }},
    };
  }

  // The buttons a finger can reach now: active and enabled, not under a panel that a higher panel
  // covers. Anything else that keeps a tap from one (a widget of its own panel on top of it, the
  // screen's edge, a hidden look) fails the test.
  std::vector<Button*> ButtonsOnTop(const std::string& state) {
    std::vector<Button*> out;
    for (Scene* scene : engine().scenes().liveScenes()) {
      for (const auto& go : scene->objects()) {
        Button* b = go->GetComponent<Button>();
        if (!b || !b->isEnabled() || !go->activeInHierarchy()) continue;
        Vec2 at;
        std::string why;
        if (UiSystem::Get().TapPoint(*go, at, why)) {
          out.push_back(b);
          continue;
        }
        const Panel* mine = PanelOf(*go);
        const GameObject* cover =
            UiSystem::Get().HitTest(UiSystem::Get().UiToScreen(go->GetComponent<Widget>()->UiBounds().center()));
        const Panel* theirs = cover ? PanelOf(*cover) : nullptr;
        const bool coveredByAHigherPanel = theirs && theirs != mine && (!mine || theirs->depth > mine->depth);
        EXPECT_TRUE(coveredByAHigherPanel) << GetParam().name << ", " << state << ": " << ObjectPath(*go) << " " << why;
      }
    }
    return out;
  }

  void CheckBindings(const Button& b, const std::string& state) {
    for (const UiCallback& c : b.onClick) {
      GameObject* target = c.target.Get();
      ASSERT_TRUE(target) << state << ": " << ObjectPath(*b.gameObject()) << " binds a missing object";
      bool found = false;
      for (const auto& comp : target->components())
        if ((c.component.empty() || comp->type().name == c.component) && comp->type().FindMethod(c.method))
          found = true;
      EXPECT_TRUE(found) << state << ": " << ObjectPath(*b.gameObject()) << " binds " << c.component << "." << c.method
                         << " that " << ObjectPath(*target) << " does not have";
    }
  }

  void CheckNoOverlap(const std::vector<Button*>& buttons, const std::string& state) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      for (std::size_t j = i + 1; j < buttons.size(); ++j) {
        if (PanelOf(*buttons[i]->gameObject()) != PanelOf(*buttons[j]->gameObject())) continue;
        const UiBox a = buttons[i]->GetComponent<Widget>()->UiBounds();
        const UiBox b = buttons[j]->GetComponent<Widget>()->UiBounds();
        const bool overlap = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
        EXPECT_FALSE(overlap) << GetParam().name << ", " << state << ": " << ObjectPath(*buttons[i]->gameObject())
                              << " and " << ObjectPath(*buttons[j]->gameObject()) << " overlap";
      }
    }
  }

  // Checks one state: every button on top, then each of them tapped in a fresh copy of the state.
  void Check(const std::string& state, const std::function<void()>& enter, std::set<std::string>* seenPaths) {
    enter();
    if (HasFatalFailure()) return;
    const std::vector<Button*> buttons = ButtonsOnTop(state);
    EXPECT_FALSE(buttons.empty()) << GetParam().name << ", " << state << ": no button can be tapped";
    CheckNoOverlap(buttons, state);
    std::vector<std::string> paths;
    for (Button* b : buttons) {
      CheckBindings(*b, state);
      paths.push_back(ObjectPath(*b->gameObject()));
      if (seenPaths) {
        for (const Transform* t = b->transform(); t; t = t->parent())
          if (IsWindow(*t->gameObject())) seenPaths->insert(ObjectPath(*t->gameObject()));
      }
    }
    for (const std::string& path : paths) {
      enter();
      GameObject* go = engine().scenes().FindObject(path);
      ASSERT_TRUE(go) << path;
      Button* b = go->GetComponent<Button>();
      clicks = 0;
      b->OnClicked.Add(&CountClick);
      EXPECT_TRUE(test::TapObject(*go)) << GetParam().name << ", " << state;
      EXPECT_EQ(clicks, 1) << GetParam().name << ", " << state << ": a tap on " << path << " ran nothing";
      if (Button* still =
              engine().scenes().FindObject(path) ? engine().scenes().FindObject(path)->GetComponent<Button>() : nullptr)
        still->OnClicked.Remove(&CountClick);
    }
  }

  GameController* gc = nullptr;
};

TEST_P(Reachability, EveryButtonOfEveryPanelStateCanBeTappedAndNoneOverlapInItsPanel) {
  std::set<std::string> panelsSeen;
  for (const State& s : States())
    Check(
        s.name, [&] { s.enter(*this); }, &panelsSeen);

  // Windows of the scene with buttons of their own that no state above showed: each on its own,
  // with the windows it sits in.
  Fresh();
  std::vector<std::string> others;
  for (Scene* scene : engine().scenes().liveScenes()) {
    for (const auto& go : scene->objects()) {
      if (!IsWindow(*go) || panelsSeen.count(ObjectPath(*go))) continue;
      bool hasButton = false;
      for (const Button* b : go->GetComponentsInChildren<Button>(true)) {
        const Transform* t = b->transform();
        while (t && !IsWindow(*t->gameObject())) t = t->parent();
        if (t == go->transform()) hasButton = true;
      }
      if (hasButton) others.push_back(ObjectPath(*go));
    }
  }
  for (const std::string& path : others) {
    Check(
        "panel " + path + " shown alone",
        [&] {
          Fresh();
          GameObject* panel = engine().scenes().FindObject(path);
          ASSERT_TRUE(panel);
          // Every other window steps aside, as the game hides the rest when it shows one.
          for (Scene* scene : engine().scenes().liveScenes())
            for (const auto& go : scene->objects()) {
              const bool related =
                  go->transform()->IsChildOf(panel->transform()) || panel->transform()->IsChildOf(go->transform());
              if (IsWindow(*go) && !related) go->SetActive(false);
            }
          for (Transform* t = panel->transform(); t; t = t->parent()) t->gameObject()->SetActive(true);
          Frames(1);
        },
        nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Reachability, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) {
                           std::string n = i.param.name;
                           std::replace(n.begin(), n.end(), '.', '_');
                           return n;
                         });

}  // namespace
}  // namespace fw::game
