// From SDL events to what game code reads through Input: synthetic SDL events go through the
// translator and the feed into a running engine, frame by frame (no display needed).
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/InputFeed.h"
#include "engine/render/InputTranslator.h"
#include "tests/support/TestSupport.h"

namespace fw::render {
namespace {

// A 540x960-point window on a display with two pixels per point: the Screen is 1080x1920 pixels.
class InputFeedTest : public test::EngineTest {
 protected:
  // Must match the sizes set in SetUp: 1080 / 540 = 1920 / 960 = 2.
  static constexpr float kPixelScale = 2.0f;

  // The translator is given window points and Screen is given pixels; the expected positions in
  // the tests depend on both being set before the first event.
  void SetUp() override {
    EngineTest::SetUp();
    translator_.SetWindowSize(540, 960);
    Screen::SetResolution(1080, 1920);
  }
  // Translates and feeds; returns how many records were input.
  int Send(const SDL_Event& e) {
    std::vector<InputEvent> out;
    translator_.Translate(e, out);
    int fed = 0;
    // The screen height is needed to flip y from a top-left to a bottom-left origin. FeedInput
    // returns false for a record that is not game input, and such records are left out of the
    // count.
    for (const InputEvent& r : out) fed += FeedInput(r, kPixelScale, Screen::height()) ? 1 : 0;
    return fed;
  }
  // SDL_Event is a union, so the coordinates must go into the member that matches the type; motion
  // and button events lay out their fields differently.
  static SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // Both fingers share one device, and its id must differ from SDL_MOUSE_TOUCHID, which marks
    // touches mirrored from the mouse.
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = id;
    // SDL gives finger positions as fractions of the window from 0 to 1, not as points.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Key(bool down, SDL_Scancode code) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
  }

  InputTranslator translator_;
};

TEST_F(InputFeedTest, TheLeftMouseButtonIsThePrimaryTouchInScreenPixels) {
  EXPECT_EQ(Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200)), 1);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  const Touch began = Input::GetTouch(0);
  EXPECT_EQ(began.phase, TouchPhase::Began);
  // Window points, top-left origin, become Screen pixels, bottom-left origin.
  EXPECT_EQ(began.position, Vec2(200, 1920 - 400));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vec3(200, 1520, 0));

  Send(Mouse(SDL_MOUSEMOTION, 110, 190));
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The mouse moved by (10, -10) points; doubling gives (20, -20) pixels and the flip turns upward
  // movement positive.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(20, 20));
  EXPECT_TRUE(Input::GetMouseButton(0));

  Send(Mouse(SDL_MOUSEBUTTONUP, 110, 190));
  Frames(1);
  // A released touch stays listed for one frame so that game code can see the Ended phase; it is
  // gone in the next.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputFeedTest, FingersAreTouchesWithTheirOwnIds) {
  Send(Finger(SDL_FINGERDOWN, 11, 0.25f, 0.5f));
  Send(Finger(SDL_FINGERDOWN, 12, 0.75f, 0.25f));
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  const Touch first = Input::GetTouch(0);
  const Touch second = Input::GetTouch(1);
  EXPECT_NE(first.fingerId, second.fingerId);
  EXPECT_EQ(first.position, Vec2(270, 960));   // a quarter across, half way down
  // A quarter of 960 points is 240, or 480 pixels from the top, and 1920 - 480 = 1440.
  EXPECT_EQ(second.position, Vec2(810, 1440)); // three quarters across, a quarter down
  ASSERT_NE(Input::primaryTouch(), nullptr);
  EXPECT_EQ(Input::primaryTouch()->fingerId, first.fingerId) << "the first finger down is primary";

  Send(Finger(SDL_FINGERUP, 11, 0.25f, 0.5f));
  Frames(1);
  // The first frame still lists the lifted finger as Ended; the second drops it.
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, second.fingerId);
}

TEST_F(InputFeedTest, KeysGiveAxesAndEscapeIsOnePress) {
  Send(Key(true, SDL_SCANCODE_RIGHT));
  Send(Key(true, SDL_SCANCODE_W));
  Frames(1);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  // Released before A goes down, because right and left held together would cancel out to 0.
  Send(Key(false, SDL_SCANCODE_RIGHT));
  Send(Key(true, SDL_SCANCODE_A));
  Frames(1);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);

  EXPECT_EQ(Send(Key(true, SDL_SCANCODE_ESCAPE)), 1);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "one press, not one per frame";
  // No key-up was sent, yet Escape is not held: it arrives as a single Back press without a held
  // state.
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputFeedTest, WindowCommandsAreNotInput) {
  // The translator does make a record for each of these toggles; the zero comes from the feed
  // refusing it.
  EXPECT_EQ(Send(Key(true, SDL_SCANCODE_F11)), 0);
  EXPECT_EQ(Send(Key(true, SDL_SCANCODE_F3)), 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(Send(quit), 0);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputFeedTest, LosingFocusCancelsAHeldTouch) {
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
  Frames(1);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send(focus);
  Frames(1);
  // The canceled touch stays visible for one frame, like an ended one, so game code can drop what
  // it was dragging.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
}  // namespace fw::render
