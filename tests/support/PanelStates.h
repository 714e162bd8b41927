// The states the shipped battle scene's panels can be in, entered the way play gets there (taps
// where a player taps, the controller's own operations where the game ends a level), at the three
// phone shapes the layout is held to. Tests that check every panel a player can see (buttons a
// finger reaches, margins, type sizes) walk them; the windows with buttons that no state shows are
// listed so each can be shown on its own, and a panel added later is covered without a change.
#pragma once

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace fw {
class GameObject;
class Panel;
namespace game {
class GameController;
}
}  // namespace fw

namespace fw::test {

struct PhoneShape {
  const char* name;
  int width, height;
};
inline void PrintTo(const PhoneShape& s, std::ostream* os) { *os << s.name; }
inline constexpr PhoneShape kPhoneShapes[] = {{"9x16", 1080, 1920}, {"9x19.5", 1080, 2340}, {"3x4", 1440, 1920}};
// For INSTANTIATE_TEST_SUITE_P: "9x19_5" rather than a '.' in a test name.
std::string PhoneShapeName(const ::testing::TestParamInfo<PhoneShape>& info);

// A window of the UI: an object with a Panel, or a widget that blocks touches over the whole
// reference screen (a panel's backdrop container).
bool IsWindow(const GameObject& go);
// The nearest panel at or above an object (null for a widget outside every panel).
const Panel* PanelOf(const GameObject& go);
// Whether a widget's centre is covered by a widget of a higher panel than its own (the game shows
// that panel over it), so that it is not what the player looks at or taps.
bool UnderAHigherPanel(const GameObject& go);

class PanelStateTest : public EngineTest, public ::testing::WithParamInterface<PhoneShape> {
 protected:
  struct State {
    std::string name;
    std::function<void(PanelStateTest&)> enter;
  };
  // Every state a player reaches by playing.
  static std::vector<State> States();

  // A fresh battle scene on a fresh engine at this shape.
  void Fresh(bool tutorialOffer = false, int keys = 0, float flagLevel = 0, bool bonusNext = false);
  void Tap(const char* path);
  void InPlay(int keys = 0, float flagLevel = 0);
  void EndLevel(bool won);
  // Taps the chests of the chest room, drawn by the screen's camera, until no key is left; fails
  // when a tap on a chest where it is drawn spends no key.
  void SpendKeysInTheChestRoom();

  // The windows of a fresh scene with buttons of their own whose path is not in `seen`.
  std::vector<std::string> WindowsNotSeen(const std::set<std::string>& seen);
  // A fresh scene with the window at `path` shown and every other window stepped aside, as the game
  // hides the rest when it shows one.
  void ShowAlone(const std::string& path);
  // Adds the windows that `object` sits in to `seen`.
  static void NoteWindows(const GameObject& object, std::set<std::string>& seen);

  game::GameController* gc = nullptr;
  std::string language;  // the system language of every fresh engine; empty: the default
};

}  // namespace fw::test
