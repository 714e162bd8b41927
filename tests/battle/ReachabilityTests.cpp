// Every button a player can see in the shipped battle scene can be pressed with a finger: for each
// state the game's panels can be in, at three phone shapes, each button on top is tapped at its
// centre as drawn (through the input path), its bindings name live targets and methods that exist,
// and no two buttons of one panel overlap. The states come from playing the game; on top of those,
// every panel of the scene that no state showed is shown on its own, so a panel added later is
// covered without a change here.
#include <functional>
#include <set>

#include "engine/core/SceneManager.h"
#include "engine/reflect/StateDump.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "tests/support/PanelStates.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

using test::PanelOf;

int clicks = 0;
void CountClick() { ++clicks; }

class Reachability : public test::PanelStateTest {
 protected:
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
        EXPECT_TRUE(test::UnderAHigherPanel(*go))
            << GetParam().name << ", " << state << ": " << ObjectPath(*go) << " " << why;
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
      if (seenPaths) NoteWindows(*b->gameObject(), *seenPaths);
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
};

TEST_P(Reachability, EveryButtonOfEveryPanelStateCanBeTappedAndNoneOverlapInItsPanel) {
  std::set<std::string> panelsSeen;
  for (const State& s : States())
    Check(
        s.name, [&] { s.enter(*this); }, &panelsSeen);

  // Windows of the scene with buttons of their own that no state above showed: each on its own,
  // with the windows it sits in.
  for (const std::string& path : WindowsNotSeen(panelsSeen))
    Check(
        "panel " + path + " shown alone", [&] { ShowAlone(path); }, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Reachability, ::testing::ValuesIn(test::kPhoneShapes), test::PhoneShapeName);

}  // namespace
}  // namespace fw::game
