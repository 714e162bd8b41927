// Taps on buttons: bindings by name with arguments, the top-most button under the finger, what a
// disabled button does, when a touch counts as a click, pressed looks, and that a touch over the
// UI is reported as such so the 3D scene leaves it alone.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSprite.h"
#include "tests/ui/UiFixture.h"

namespace fw {
namespace {

using test::UiTestReceiver;

class ButtonTest : public test::UiTest {
 protected:
  // A root with a receiver and two buttons that overlap around x = 0: Left spans −150..50,
  // Right spans −50..150 (both 100 high around y = 0).
  void LoadTwoButtons(int leftDepth, int rightDepth) {
    LoadScene(R"({"objects": [
      {"name": "Controller", "id": "ctrl", "components": [{"type": "UiTestReceiver"}]},
      {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
        {"name": "Left", "position": [-50, 0, 0], "components": [
          {"type": "UiSprite", "fields": {"width": 200, "height": 100, "depth": )" +
              std::to_string(leftDepth) + R"(}},
          {"type": "Button", "fields": {"onClick": [{"target": {"ref": "ctrl"}, "component": "UiTestReceiver",
                                                      "method": "TakeString", "argument": "left"}]}}]},
        {"name": "Right", "position": [50, 0, 0], "components": [
          {"type": "UiSprite", "fields": {"width": 200, "height": 100, "depth": )" +
              std::to_string(rightDepth) + R"(}},
          {"type": "Button", "fields": {"onClick": [{"target": {"ref": "ctrl"}, "component": "UiTestReceiver",
                                                      "method": "TakeString", "argument": "right"}]}}]}
      ]}]})");
    Frames(1);
  }
  std::vector<std::string>& Calls() { return Get<UiTestReceiver>("Controller")->calls; }
};

TEST_F(ButtonTest, ATapCallsTheBoundMethodByNameWithItsArgument) {
  struct Case {
    const char* method;
    const char* argument;  // JSON
    const char* recorded;
  };
  const Case cases[] = {
      {"Hit", "null", "Hit"},
      {"TakeInt", "3", "Int:3"},
      {"TakeFloat", "0.5", "Float:0.500000"},
      {"TakeFloat", "2", "Float:2.000000"},  // a whole number fits a float parameter
      {"TakeString", "\"StartNewGame\"", "String:StartNewGame"},
      {"TakeBool", "true", "Bool:1"},
  };
  for (const Case& c : cases) {
    TearDown();  // a fresh engine per case
    SetUp();
    LoadScene(std::string(R"({"objects": [
      {"name": "Controller", "id": "ctrl", "components": [{"type": "UiTestReceiver"}]},
      {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
        {"name": "Play", "components": [{"type": "Widget", "fields": {"width": 300, "height": 120}},
          {"type": "Button", "fields": {"onClick": [{"target": {"ref": "ctrl"}, "component": "UiTestReceiver",
            "method": ")") +
              c.method + R"(", "argument": )" + c.argument + R"(}]}}]}]}]})");
    Frames(1);
    Tap({100, 50});
    EXPECT_EQ(Calls(), std::vector<std::string>{c.recorded}) << c.method << " " << c.argument;
  }
}

TEST_F(ButtonTest, BindingsRunInOrderThenTheCodeListeners) {
  LoadScene(R"({"objects": [
    {"name": "Controller", "id": "ctrl", "components": [{"type": "UiTestReceiver"}]},
    {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
      {"name": "Play", "components": [{"type": "Widget"},
        {"type": "Button", "fields": {"onClick": [
          {"target": {"ref": "ctrl"}, "method": "TakeInt", "argument": 1},
          {"target": {"ref": "ctrl"}, "component": "UiTestReceiver", "method": "TakeInt", "argument": 2}]}}]}]}]})");
  Frames(1);
  static std::vector<std::string>* calls = nullptr;
  calls = &Calls();
  Get<Button>("Play")->OnClicked.Add(+[] { calls->push_back("listener"); });
  Tap({0, 0});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Int:1", "Int:2", "listener"}));
}

TEST_F(ButtonTest, BrokenBindingsAreReportedAndTheOthersStillRun) {
  LoadScene(R"({"objects": [
    {"name": "Controller", "id": "ctrl", "components": [{"type": "UiTestReceiver"}]},
    {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
      {"name": "Play", "components": [{"type": "Widget"},
        {"type": "Button", "fields": {"onClick": [
          {"target": {"ref": "ctrl"}, "component": "UiTestReceiver", "method": "TakeInt", "argument": "three"},
          {"target": {"ref": "ctrl"}, "component": "GameController", "method": "StartNewGame"},
          {"target": {"ref": "ctrl"}, "component": "UiTestReceiver", "method": "Missing"},
          {"target": {"ref": "ctrl"}, "method": "Hit"}]}}]}]}]})");
  Frames(1);
  LogCapture cap;
  Tap({0, 0});
  EXPECT_EQ(Calls(), std::vector<std::string>{"Hit"});
  EXPECT_TRUE(cap.Contains("wrong type"));
  EXPECT_TRUE(cap.Contains("has no GameController"));
  EXPECT_TRUE(cap.Contains("no bindable method Missing"));
}

TEST_F(ButtonTest, AReferenceToAnUnknownObjectStopsTheLoad) {
  const std::string error = LoadSceneError(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
      {"name": "Play", "components": [{"type": "Widget"},
        {"type": "Button", "fields": {"onClick": [{"target": {"ref": "nobody"}, "method": "Hit"}]}}]}]}]})");
  EXPECT_NE(error.find("nobody"), std::string::npos) << error;
  EXPECT_NE(error.find("onClick/0/target"), std::string::npos) << error;
}

TEST_F(ButtonTest, TheTopMostButtonUnderTheFingerTakesTheTap) {
  struct Case {
    int leftDepth, rightDepth;
    const char* expected;
  };
  // In the overlap the higher depth wins; on equal depth the later in the hierarchy is on top.
  const Case cases[] = {{1, 0, "String:left"}, {0, 1, "String:right"}, {0, 0, "String:right"}, {5, 2, "String:left"}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    LoadTwoButtons(c.leftDepth, c.rightDepth);
    Tap({0, 0});
    Tap({-120, 0});  // only Left is there
    Tap({120, 0});   // only Right
    EXPECT_EQ(Calls(), (std::vector<std::string>{c.expected, "String:left", "String:right"}))
        << c.leftDepth << " / " << c.rightDepth;
  }
}

TEST_F(ButtonTest, APanelOfHigherDepthCoversWidgetsOfDeeperDepthBelowIt) {
  LoadScene(R"({"objects": [
    {"name": "Controller", "id": "ctrl", "components": [{"type": "UiTestReceiver"}]},
    {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
      {"name": "Popup", "components": [{"type": "Panel", "fields": {"depth": 10}}], "children": [
        {"name": "Ok", "components": [{"type": "Widget", "fields": {"depth": 0}},
          {"type": "Button", "fields": {"onClick": [{"target": {"ref": "ctrl"}, "method": "TakeString", "argument": "ok"}]}}]}]},
      {"name": "Game", "components": [{"type": "Panel", "fields": {"depth": 0}}], "children": [
        {"name": "Pause", "components": [{"type": "Widget", "fields": {"depth": 50}},
          {"type": "Button", "fields": {"onClick": [{"target": {"ref": "ctrl"}, "method": "TakeString", "argument": "pause"}]}}]}]}
    ]}]})");
  Frames(1);
  Tap({0, 0});
  EXPECT_EQ(Calls(), std::vector<std::string>{"String:ok"});
}

TEST_F(ButtonTest, ATouchOnUiIsReportedAsOverUiAndOneBesideItIsNot) {
  LoadTwoButtons(0, 1);
  EXPECT_TRUE(ui().IsOverUi(ToScreen({0, 0})));
  EXPECT_FALSE(ui().IsOverUi(ToScreen({0, 300})));
  Press({0, 0}, 1);
  Press({0, 300}, 2);
  EXPECT_TRUE(ui().IsPointerOverUi(1));
  EXPECT_FALSE(ui().IsPointerOverUi(2));
  EXPECT_EQ(ui().PressedObject(1), GameObject::Find("Right"));
  // The answer stays with the touch wherever it moves.
  MoveTo({0, 300}, 1);
  EXPECT_TRUE(ui().IsPointerOverUi(1));
  Release({0, 300}, 1);
  Release({0, 300}, 2);
  EXPECT_FALSE(ui().IsPointerOverUi(1));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ButtonTest, AWidgetThatBlocksTouchesTakesThemWithoutAnyAction) {
  LoadScene(R"({"objects": [
    {"name": "Controller", "id": "ctrl", "components": [{"type": "UiTestReceiver"}]},
    {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
      {"name": "Play", "components": [{"type": "Widget"},
        {"type": "Button", "fields": {"onClick": [{"target": {"ref": "ctrl"}, "method": "Hit"}]}}]},
      {"name": "Dim", "components": [{"type": "UiSprite", "fields": {"width": 1080, "height": 1920, "blocksTouches": true}}]},
      {"name": "Decor", "components": [{"type": "UiSprite", "fields": {"width": 1080, "height": 1920, "depth": 9}}]}
    ]}]})");
  Frames(1);
  EXPECT_EQ(ui().HitTest(ToScreen({0, 0})), GameObject::Find("Dim"));  // Decor takes no touches
  EXPECT_TRUE(ui().IsOverUi(ToScreen({500, 900})));
  Tap({0, 0});
  EXPECT_TRUE(Calls().empty());
}

// Two full-screen containers that block touches, each with a depth above its own buttons: the
// later one covers the earlier one's button, never its own.
TEST_F(ButtonTest, ABlockingContainerCoversWhatIsBehindItButNotItsOwnButtons) {
  LoadScene(R"({"objects": [
    {"name": "Controller", "id": "ctrl", "components": [{"type": "UiTestReceiver"}]},
    {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
      {"name": "Back", "components": [{"type": "Widget", "fields": {"width": 1080, "height": 1920, "depth": 10,
                                                                     "blocksTouches": true}}],
       "children": [{"name": "Under", "position": [0, -200, 0], "components": [
         {"type": "UiSprite", "fields": {"width": 400, "height": 120, "depth": 2}},
         {"type": "Button", "fields": {"onClick": [{"target": {"ref": "ctrl"}, "method": "TakeString", "argument": "under"}]}}]}]},
      {"name": "Front", "components": [{"type": "Widget", "fields": {"width": 1080, "height": 1920, "depth": 10,
                                                                      "blocksTouches": true}}],
       "children": [{"name": "Deep", "children": [{"name": "Mine", "position": [0, 200, 0], "components": [
         {"type": "UiSprite", "fields": {"width": 400, "height": 120, "depth": 2}},
         {"type": "Button", "fields": {"onClick": [{"target": {"ref": "ctrl"}, "method": "TakeString", "argument": "mine"}]}}]}]}]}
    ]}]})");
  Frames(1);
  EXPECT_EQ(ui().HitTest(ToScreen({0, 200})), GameObject::Find("Mine"));
  EXPECT_EQ(ui().HitTest(ToScreen({0, -200})), GameObject::Find("Front"));
  Tap({0, 200});
  Tap({0, -200});
  EXPECT_EQ(Calls(), std::vector<std::string>{"String:mine"});
  GameObject::Find("Front")->SetActive(false);
  Tap({0, -200});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"String:mine", "String:under"}));
}

TEST_F(ButtonTest, ADisabledButtonIgnoresTapsAndLetsThemThroughToWhatIsBelow) {
  LoadTwoButtons(0, 1);
  Button* right = Get<Button>("Right");
  right->SetIsEnabled(false);
  Tap({0, 0});    // the overlap: Left, under the disabled Right, takes it
  Tap({120, 0});  // Right alone: nothing
  EXPECT_FALSE(ui().IsOverUi(ToScreen({120, 0})));
  right->Click();  // code cannot click it either
  EXPECT_EQ(Calls(), std::vector<std::string>{"String:left"});

  right->SetIsEnabled(true);
  Tap({120, 0});
  right->SetEnabled(false);  // a switched-off component is disabled too
  EXPECT_FALSE(right->isEnabled());
  Tap({120, 0});
  GameObject::Find("Left")->SetActive(false);  // hidden buttons take nothing
  Tap({-120, 0});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"String:left", "String:right"}));
}

TEST_F(ButtonTest, OnlyATouchThatEndsWhereItBeganWithoutTravellingFarClicks) {
  LoadTwoButtons(0, 0);
  Press({120, 0});
  Release({120, 300});  // lifted off the button
  Press({120, 0});
  Release({-120, 0});  // lifted over another button
  Press({100, 0});
  MoveTo({100, 300});
  MoveTo({100, 0});
  Release({100, 0});  // went far and came back: a drag, not a tap
  EXPECT_TRUE(Calls().empty());
  Press({100, 0});
  MoveTo({110, 5});
  Release({110, 5});  // a small wobble is still a tap
  EXPECT_EQ(Calls(), std::vector<std::string>{"String:right"});
}

TEST_F(ButtonTest, StatesShowTheirColourAndSpriteKeepingTheWidgetsAlpha) {
  LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Sound", "components": [
      {"type": "UiSprite", "fields": {"spriteName": "sound_on", "color": [1, 1, 1, 0.5]}},
      {"type": "Button", "fields": {"pressedSprite": "sound_pressed", "disabledSprite": "sound_off",
                                    "pressed": [0.5, 0.5, 0.5], "disabledColor": [0.2, 0.2, 0.2]}}]}]}]})");
  Frames(1);
  auto* sprite = Get<UiSprite>("Sound");
  auto* button = Get<Button>("Sound");
  EXPECT_EQ(button->normalSprite(), "sound_on");  // taken from the sprite at start
  Press({0, 0});
  EXPECT_EQ(button->state(), ButtonState::Pressed);
  EXPECT_EQ(sprite->spriteName(), "sound_pressed");
  EXPECT_EQ(sprite->color, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  Release({0, 0});
  EXPECT_EQ(button->state(), ButtonState::Normal);
  EXPECT_EQ(sprite->spriteName(), "sound_on");
  EXPECT_EQ(sprite->color, (Color{1, 1, 1, 0.5f}));

  // The sound toggle's way of showing its state.
  button->SetNormalSprite("sound_muted");
  EXPECT_EQ(sprite->spriteName(), "sound_muted");
  button->SetIsEnabled(false);
  EXPECT_EQ(button->state(), ButtonState::Disabled);
  EXPECT_EQ(sprite->spriteName(), "sound_off");
  EXPECT_EQ(sprite->color, (Color{0.2f, 0.2f, 0.2f, 0.5f}));
  button->SetIsEnabled(true);
  EXPECT_EQ(sprite->spriteName(), "sound_muted");
  EXPECT_EQ(sprite->color, (Color{1, 1, 1, 0.5f}));
}

TEST_F(ButtonTest, AButtonWhoseCallbackDestroysItStopsCleanly) {
  LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Once", "id": "once", "components": [{"type": "Widget"}, {"type": "UiTestReceiver"},
      {"type": "Button", "fields": {"onClick": [{"target": {"ref": "once"}, "method": "DestroySelf"},
                                                {"target": {"ref": "once"}, "method": "Hit"}]}}]}]}]})");
  Frames(1);
  Tap({0, 0});
  EXPECT_EQ(Get<UiTestReceiver>("Once")->calls, (std::vector<std::string>{"DestroySelf", "Hit"}));
  Frames(1);
  EXPECT_EQ(GameObject::Find("Once"), nullptr);
  Tap({0, 0});  // nothing left to tap
  EXPECT_FALSE(ui().IsOverUi(ToScreen({0, 0})));
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

// Stands in for the game's touch step: counts the frames in which the primary touch is down and
// not over the UI, which is when the game would cast its ray into the 3D scene.
class SceneToucher : public Component {
 public:
  FW_COMPONENT(SceneToucher)
  int sceneFrames = 0;
  void OnUpdate() override {
    if (Input::GetMouseButton(0) && !Input::IsPointerOverUI()) ++sceneFrames;
  }
};
FW_REGISTER_COMPONENT(SceneToucher)

class ButtonInputTest : public ButtonTest {};

TEST_F(ButtonInputTest, ScriptedTouchesTapButtonsAndStayOutOfTheScene) {
  LoadTwoButtons(0, 1);
  CreateGameObject("Game")->AddComponent<SceneToucher>();
  // A tap on the right button, then a drag over empty screen.
  Input::Script().Tap(ToScreen({120, 0})).Wait(2).Drag(ToScreen({0, 500}), ToScreen({0, 700}), 5);
  Frames(3);
  EXPECT_EQ(Calls(), std::vector<std::string>{"String:right"});
  EXPECT_EQ(GameObject::Find("Game")->GetComponent<SceneToucher>()->sceneFrames, 0);
  Frames(10);
  EXPECT_EQ(GameObject::Find("Game")->GetComponent<SceneToucher>()->sceneFrames, 6);  // down and five moves
  EXPECT_EQ(Calls().size(), 1u);

  // A finger that went down on a button stays the UI's even when it slides onto the scene.
  Input::Script().Drag(ToScreen({120, 0}), ToScreen({120, 600}), 4);
  Frames(6);
  EXPECT_EQ(GameObject::Find("Game")->GetComponent<SceneToucher>()->sceneFrames, 6);
  EXPECT_EQ(Calls().size(), 1u);  // and it was no tap
}

}  // namespace
}  // namespace fw
