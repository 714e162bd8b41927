// Escape / back in the windowed run: it taps the reachable button that closes the top dialog, or
// else the one that leaves the level; covered, disabled and hidden buttons do not count.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/BackButton.h"
#include "engine/ui/Button.h"
#include "tests/support/TestSupport.h"

namespace {

// Stands in for the game's controllers: records which bound method a tap reached.
class BackTarget : public fw::Component {
 public:
  FW_COMPONENT(BackTarget)
  std::string called;
  void CloseRewardDialog() { called += "CloseRewardDialog;"; }
  void FastGameOver() { called += "FastGameOver;"; }
  void StartNewGame() { called += "StartNewGame;"; }
  static void Describe(fw::TypeBuilder<BackTarget>& t) {
    t.Method("CloseRewardDialog", &BackTarget::CloseRewardDialog)
        .Method("FastGameOver", &BackTarget::FastGameOver)
        .Method("StartNewGame", &BackTarget::StartNewGame);
  }
};
FW_REGISTER_COMPONENT(BackTarget)

}  // namespace

namespace fw::render {
namespace {

constexpr std::string_view kMethods[] = {"Close*", "FastGameOver"};

// A level's pause button, a reward dialog with its close button over the middle of the screen,
// and a start button that Back must never press.
constexpr const char* kScene = R"({"objects": [
  {"name": "Game", "id": "game", "components": [{"type": "BackTarget"}]},
  {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Leave", "position": [-400, 850, 0], "components": [
      {"type": "UiSprite", "fields": {"width": 120, "height": 120}},
      {"type": "Button", "fields": {"onClick": [{"target": {"ref": "game"}, "method": "FastGameOver"}]}}]},
    {"name": "Start", "position": [0, -700, 0], "components": [
      {"type": "UiSprite", "fields": {"width": 300, "height": 120}},
      {"type": "Button", "fields": {"onClick": [{"target": {"ref": "game"}, "method": "StartNewGame"}]}}]},
    {"name": "Dialog", "components": [{"type": "Panel", "fields": {"depth": 5}}], "children": [
      {"name": "Shade", "components": [{"type": "UiSprite", "fields": {"width": 800, "height": 800, "blocksTouches": true}}]},
      {"name": "Close", "position": [300, 300, 0], "components": [
        {"type": "UiSprite", "fields": {"width": 100, "height": 100, "depth": 1}},
        {"type": "Button", "fields": {"onClick": [{"target": {"ref": "game"}, "method": "CloseRewardDialog"}]}}]}
    ]}
  ]}
]})";

class BackButtonTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadScene(kScene);
    Frames(1);
  }
  GameObject* Find(const char* path) { return engine().scenes().active().FindPath(path); }
  const std::string& Called() { return Find("Game")->GetComponent<BackTarget>()->called; }
  std::string BackPresses() {
    Button* b = FindBackButton(kMethods);
    return b ? b->gameObject()->name : "";
  }
};

TEST_F(BackButtonTest, ClosesTheDialogFirstThenLeavesTheLevel) {
  EXPECT_EQ(BackPresses(), "Close");
  ASSERT_TRUE(PressBackButton(kMethods));
  EXPECT_EQ(Called(), "CloseRewardDialog;");

  Find("Canvas/Dialog")->SetActive(false);  // what the game's close method would do
  EXPECT_EQ(BackPresses(), "Leave");
  ASSERT_TRUE(PressBackButton(kMethods));
  EXPECT_EQ(Called(), "CloseRewardDialog;FastGameOver;");
}

TEST_F(BackButtonTest, OnlyReachableEnabledButtonsCount) {
  Find("Canvas/Dialog")->SetActive(false);
  // The dialog's shade moves over the leave button: a tap there would hit the shade.
  Find("Canvas/Dialog")->SetActive(true);
  Find("Canvas/Dialog/Close")->GetComponent<Button>()->SetIsEnabled(false);
  Find("Canvas/Dialog")->transform()->localPosition = {-400, 850, 0};
  Frames(1);
  EXPECT_EQ(BackPresses(), "") << "a disabled close button and a covered leave button";

  Find("Canvas/Dialog")->SetActive(false);
  Find("Canvas/Leave")->SetActive(false);
  EXPECT_FALSE(PressBackButton(kMethods)) << "nothing to go back with: Back does nothing";
  EXPECT_EQ(Called(), "");
}

TEST_F(BackButtonTest, PatternsMatchWholeNamesOrPrefixes) {
  Find("Canvas/Dialog")->SetActive(false);
  constexpr std::string_view exact[] = {"Close"};
  EXPECT_EQ(FindBackButton(exact), nullptr) << "without '*' the name must match exactly";
  constexpr std::string_view start[] = {"Start*"};
  EXPECT_EQ(FindBackButton(start)->gameObject()->name, "Start");
}

}  // namespace
}  // namespace fw::render
