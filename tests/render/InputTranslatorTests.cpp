// SDL events to engine input records, driven with synthetic SDL_Event structs (no display).
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/InputTranslator.h"

namespace fw::render {
namespace {

// Feeds single SDL events to an InputTranslator and checks the records that come out, which may be
// none, one or several. The helpers build zeroed events with just the fields the translator needs.
// The translator remembers held touches, held keys, the window size and whether it is paused, so
// the order of Feed calls within a test matters. Positions stay in window points with a top-left
// origin; pixel scaling and the y flip belong to the later feed step.
SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Takes x and y as fractions of the window. The device id is part of a finger's identity, so a
// test can pass another device to get a different finger with the same finger id.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// SDL sends further key-down events while a key is held and marks them with the repeat flag, which
// this can imitate.
SDL_Event Key(bool down, SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// For SDL_WINDOWEVENT_SIZE_CHANGED the two data values are the new width and height; the other
// window events used here leave them at 0.
SDL_Event WindowEvent(Uint8 what, int a = 0, int b = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = a;
  e.window.data2 = b;
  return e;
}

SDL_Event Plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// Googletest builds a new fixture for each test, so every test starts with no touches or keys held
// and a 540x960 window.
class InputTranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override { input.SetWindowSize(540, 960); }
  // Uses a fresh vector each time, so the result holds only what this one event caused; an empty
  // result means the event was ignored or changed nothing.
  std::vector<InputEvent> Feed(const SDL_Event& e) {
    std::vector<InputEvent> out;
    input.Translate(e, out);
    return out;
  }
  InputTranslator input;
};

TEST_F(InputTranslatorTest, LeftMouseButtonIsATouch) {
  EXPECT_TRUE(Feed(MouseMotion(10, 10)).empty()) << "hovering is no touch";
  auto began = Feed(MouseButton(true, 100, 200));
  ASSERT_EQ(began.size(), 1u);
  EXPECT_EQ(began[0].type, InputEventType::TouchBegan);
  EXPECT_EQ(began[0].touchId, 0);
  EXPECT_EQ(began[0].position, glm::vec2(100, 200));
  EXPECT_EQ(began[0].windowSize, glm::ivec2(540, 960));
  auto moved = Feed(MouseMotion(120, 210));
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].type, InputEventType::TouchMoved);
  EXPECT_EQ(moved[0].position, glm::vec2(120, 210));
  auto ended = Feed(MouseButton(false, 130, 220));
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].type, InputEventType::TouchEnded);
  EXPECT_EQ(ended[0].touchId, 0);
  EXPECT_EQ(ended[0].position, glm::vec2(130, 220));
  // With the button up again, motion is back to hovering and gives no record.
  EXPECT_TRUE(Feed(MouseMotion(140, 230)).empty());
  EXPECT_EQ(input.ActiveTouchCount(), 0);
}

TEST_F(InputTranslatorTest, OtherButtonsAndMirroredEventsAreIgnored) {
  EXPECT_TRUE(Feed(MouseButton(true, 1, 1, SDL_BUTTON_RIGHT)).empty());
  // SDL mirrors each finger as mouse events and may mirror the mouse as a finger; taking both
  // would double every tap.
  EXPECT_TRUE(Feed(MouseButton(true, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)).empty());
  EXPECT_TRUE(Feed(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)).empty());
  EXPECT_EQ(input.ActiveTouchCount(), 0);
}

TEST_F(InputTranslatorTest, FingersArriveInWindowPointsWithReusedIds) {
  auto a = Feed(Finger(SDL_FINGERDOWN, 1001, 0.5f, 0.25f));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].touchId, 0);
  // 0.5 * 540 = 270 and 0.25 * 960 = 240.
  EXPECT_EQ(a[0].position, glm::vec2(270, 240));
  auto b = Feed(Finger(SDL_FINGERDOWN, 1002, 1.0f, 1.0f));
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].touchId, 1);
  // A fraction of 1 maps to the full window size, not to the last point inside it.
  EXPECT_EQ(b[0].position, glm::vec2(540, 960));

  auto move = Feed(Finger(SDL_FINGERMOTION, 1002, 0.1f, 0.1f));
  ASSERT_EQ(move.size(), 1u);
  EXPECT_EQ(move[0].touchId, 1);

  ASSERT_EQ(Feed(Finger(SDL_FINGERUP, 1001, 0.5f, 0.25f)).at(0).type, InputEventType::TouchEnded);
  // The lowest free id goes to the next finger; the one still down keeps its id.
  EXPECT_EQ(Feed(Finger(SDL_FINGERDOWN, 1003, 0.2f, 0.2f)).at(0).touchId, 0);
  EXPECT_EQ(Feed(Finger(SDL_FINGERUP, 1002, 0.1f, 0.1f)).at(0).touchId, 1);
  // The same finger id on another device is another finger; the mouse gets an id of its own too.
  EXPECT_EQ(Feed(Finger(SDL_FINGERDOWN, 1003, 0.2f, 0.2f, 8)).at(0).touchId, 1);
  // Ids 0 and 1 are held by finger 1003 on the two devices, so the mouse gets 2.
  EXPECT_EQ(Feed(MouseButton(true, 5, 5)).at(0).touchId, 2);
  EXPECT_EQ(input.ActiveTouchCount(), 3);
  // A finger that never went down has no touch to end, so its release must not produce a record.
  EXPECT_TRUE(Feed(Finger(SDL_FINGERUP, 999, 0.0f, 0.0f)).empty()) << "unknown finger";
}

TEST_F(InputTranslatorTest, ResizeChangesTheFingerMapping) {
  auto resized = Feed(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1080, 1920));
  ASSERT_EQ(resized.size(), 1u);
  EXPECT_EQ(resized[0].type, InputEventType::WindowResized);
  EXPECT_EQ(resized[0].windowSize, glm::ivec2(1080, 1920));
  // Half of the new size; with the old size this would be (270, 480).
  EXPECT_EQ(Feed(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)).at(0).position, glm::vec2(540, 960));
}

// Runs each key through press, repeat and release. Up is +1 on the y axis, although window
// positions grow downwards.
TEST_F(InputTranslatorTest, ArrowsAndWasdDriveTheAxes) {
  struct Case {
    SDL_Scancode key;
    glm::vec2 axes;
  } cases[] = {
      {SDL_SCANCODE_LEFT, {-1, 0}}, {SDL_SCANCODE_A, {-1, 0}},  {SDL_SCANCODE_RIGHT, {1, 0}},
      {SDL_SCANCODE_D, {1, 0}},     {SDL_SCANCODE_UP, {0, 1}},  {SDL_SCANCODE_W, {0, 1}},
      {SDL_SCANCODE_DOWN, {0, -1}}, {SDL_SCANCODE_S, {0, -1}},
  };
  for (const Case& c : cases) {
    auto down = Feed(Key(true, c.key));
    ASSERT_EQ(down.size(), 1u) << c.key;
    EXPECT_EQ(down[0].type, InputEventType::AxesChanged);
    EXPECT_EQ(down[0].axes, c.axes) << c.key;
    EXPECT_TRUE(Feed(Key(true, c.key, true)).empty()) << "key repeat changes nothing";
    // The release also brings the axes back to zero for the next case, as all cases share one
    // translator.
    auto up = Feed(Key(false, c.key));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].axes, glm::vec2(0.0f));
  }
}

TEST_F(InputTranslatorTest, OpposingAndDoubledKeysCombine) {
  Feed(Key(true, SDL_SCANCODE_LEFT));
  // The two keys cancel out, but going from -1 to 0 is still a change and so gives a record.
  EXPECT_EQ(Feed(Key(true, SDL_SCANCODE_RIGHT)).at(0).axes, glm::vec2(0, 0));
  EXPECT_EQ(Feed(Key(false, SDL_SCANCODE_RIGHT)).at(0).axes, glm::vec2(-1, 0));
  // A and the left arrow both mean left: releasing one while the other is held changes nothing.
  EXPECT_TRUE(Feed(Key(true, SDL_SCANCODE_A)).empty());
  EXPECT_TRUE(Feed(Key(false, SDL_SCANCODE_A)).empty());
  EXPECT_EQ(input.Axes(), glm::vec2(-1, 0));
  // The left arrow is still held, so the record carries both axes and not just the one that
  // changed.
  EXPECT_EQ(Feed(Key(true, SDL_SCANCODE_W)).at(0).axes, glm::vec2(-1, 1));
}

// Command keys give a record on the first key-down only; repeats and the release give nothing.
TEST_F(InputTranslatorTest, CommandKeysFireOncePerPress) {
  struct Case {
    SDL_Scancode key;
    InputEventType type;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, InputEventType::Back},
      {SDL_SCANCODE_AC_BACK, InputEventType::Back},
      {SDL_SCANCODE_F11, InputEventType::ToggleFullscreen},
      {SDL_SCANCODE_F3, InputEventType::ToggleFrameTimeOverlay},
  };
  for (const Case& c : cases) {
    auto down = Feed(Key(true, c.key));
    ASSERT_EQ(down.size(), 1u) << c.key;
    EXPECT_EQ(down[0].type, c.type);
    EXPECT_TRUE(Feed(Key(true, c.key, true)).empty()) << "held keys must not toggle back and forth";
    EXPECT_TRUE(Feed(Key(false, c.key)).empty());
  }
  EXPECT_TRUE(Feed(Key(true, SDL_SCANCODE_Q)).empty());
}

// Losing focus must leave nothing held, since the matching releases may never reach this window.
TEST_F(InputTranslatorTest, LosingFocusCancelsTouchesAndReleasesKeys) {
  Feed(MouseButton(true, 10, 10));
  Feed(Finger(SDL_FINGERDOWN, 5, 0.3f, 0.3f));
  Feed(Key(true, SDL_SCANCODE_D));
  auto lost = Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  // One cancel for the mouse, one for the finger, and one axes record for the released D key,
  // which comes last.
  ASSERT_EQ(lost.size(), 3u);
  int canceled = 0;
  for (const InputEvent& e : lost) canceled += e.type == InputEventType::TouchCanceled;
  EXPECT_EQ(canceled, 2);
  EXPECT_EQ(lost.back().type, InputEventType::AxesChanged);
  EXPECT_EQ(lost.back().axes, glm::vec2(0.0f));
  // The releases went to another window; when they come late they must not end anything.
  EXPECT_TRUE(Feed(MouseButton(false, 10, 10)).empty());
  EXPECT_TRUE(Feed(Key(false, SDL_SCANCODE_D)).empty());
  EXPECT_EQ(input.ActiveTouchCount(), 0);
}

// Minimizing the window and entering the background share one paused state, as do restoring and
// returning to the foreground. Only a change of that state gives a record, so a pause begun by one
// kind of event can be ended by the other.
TEST_F(InputTranslatorTest, PauseResumeAndQuit) {
  auto minimised = Feed(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  ASSERT_EQ(minimised.size(), 1u);
  EXPECT_EQ(minimised[0].type, InputEventType::Paused);
  EXPECT_TRUE(Feed(Plain(SDL_APP_WILLENTERBACKGROUND)).empty()) << "already paused";
  auto back = Feed(Plain(SDL_APP_DIDENTERFOREGROUND));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].type, InputEventType::Resumed);
  EXPECT_TRUE(Feed(WindowEvent(SDL_WINDOWEVENT_RESTORED)).empty()) << "already running";
  EXPECT_EQ(Feed(Plain(SDL_QUIT)).at(0).type, InputEventType::Quit);
  // Quit is reported for each request, even after an earlier one.
  EXPECT_EQ(Feed(Plain(SDL_APP_TERMINATING)).at(0).type, InputEventType::Quit);
}

}  // namespace
}  // namespace fw::render
