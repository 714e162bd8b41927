// Input sampled frame by frame: scripted touches and their phases, the primary touch and the
// mouse, taps shorter than a frame, keys and axes, the UI's claim on touches, the front-end's
// records, and a drag across the screen that picks an object through the camera.
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

using InputTest = test::EngineTest;

// One frame of what game code sees of the primary touch.
struct Seen {
  bool down, held, up;
  int count;
  TouchPhase phase;
  Vec2 position, delta;
};

// Reads the primary touch through the static Input calls. With no touch it yields Canceled, a
// position of Vec2(-1) and a zero delta, so an absent touch matches no row of the drag table
// below.
Seen Look() {
  const Touch* t = Input::primaryTouch();
  return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0), Input::touchCount(),
          t ? t->phase : TouchPhase::Canceled, t ? t->position : Vec2(-1), t ? t->deltaPosition : Vec2(0)};
}

TEST_F(InputTest, AScriptedDragShowsEachPhaseInItsOwnFrame) {
  // The 300-unit move on each axis is split over 3 frames, which gives the delta of 100 per frame
  // in the table.
  Input::Script().TouchDown({100, 200}).Wait(2).DragTo({400, 500}, 3).TouchUp();
  // One frame for the press, two of waiting, three of dragging and one for the lift make 7.
  EXPECT_EQ(Input::Script().framesLeft(), 7u);
  struct Expect {
    bool down, held, up;
    int count;
    TouchPhase phase;
    Vec2 position, delta;
  } frames[] = {
      {true, true, false, 1, TouchPhase::Began, {100, 200}, {0, 0}},
      {false, true, false, 1, TouchPhase::Stationary, {100, 200}, {0, 0}},
      {false, true, false, 1, TouchPhase::Stationary, {100, 200}, {0, 0}},
      {false, true, false, 1, TouchPhase::Moved, {200, 300}, {100, 100}},
      {false, true, false, 1, TouchPhase::Moved, {300, 400}, {100, 100}},
      {false, true, false, 1, TouchPhase::Moved, {400, 500}, {100, 100}},
      {false, false, true, 1, TouchPhase::Ended, {400, 500}, {0, 0}},
  };
  // Row i describes frame i + 1: the frame must be stepped before Look, because scripted input
  // takes effect as a frame runs.
  for (std::size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    Frames(1);
    const Seen s = Look();
    const Expect& e = frames[i];
    EXPECT_EQ(s.down, e.down);
    EXPECT_EQ(s.held, e.held);
    EXPECT_EQ(s.up, e.up);
    EXPECT_EQ(s.count, e.count);
    EXPECT_EQ(s.phase, e.phase);
    EXPECT_EQ(s.position, e.position);
    EXPECT_EQ(s.delta, e.delta);
    // The mouse position follows the primary touch, even in the frame where it ends.
    EXPECT_EQ(Vec2(Input::mousePosition()), e.position);
  }
  // An ended touch stays visible for one frame, so the release reads true in frame 7 and false in
  // frame 8.
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::Script().done());
}

// All five events are queued before any frame runs. A finger changes between down and up at most
// once per frame, so the rest of the queue waits: frames 1 to 4 show Began, Ended, Began, Ended.
TEST_F(InputTest, ATapShorterThanAFrameStillBeginsAndEndsInFramesOfTheirOwn) {
  InputSystem& in = InputSystem::Get();
  in.PushTouchDown(0, {10, 10});
  // A move does not need a frame of its own. It is folded into the frame of the press, so Began is
  // reported at (12, 10) and not at (10, 10).
  in.PushTouchMove(0, {12, 10});
  in.PushTouchUp(0, {14, 10});
  in.PushTouchDown(0, {50, 50});  // a second tap by the same finger
  in.PushTouchUp(0, {50, 50});
  const TouchPhase expected[] = {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began, TouchPhase::Ended};
  const Vec2 where[] = {{12, 10}, {14, 10}, {50, 50}, {50, 50}};
  for (std::size_t i = 0; i < 4; ++i) {
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1) << i;
    EXPECT_EQ(Input::GetTouch(0).phase, expected[i]) << i;
    EXPECT_EQ(Input::GetTouch(0).position, where[i]) << i;
  }
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(in.pendingEvents(), 0u);
}

TEST_F(InputTest, ThePrimaryTouchIsTheFirstFingerUntilAllAreLifted) {
  auto& script = Input::Script();
  // The script by frame: 1 presses finger 3, 2 presses finger 7, 3 waits, 4 lifts finger 3, 5
  // waits, 6 lifts finger 7, 7 presses finger 7 again. The Frames calls below stop at frames 1, 2,
  // 4, 5 and 7.
  script.TouchDown({100, 100}, 3).TouchDown({900, 900}, 7).Wait(1).TouchUp(3).Wait(1).TouchUp(7).TouchDown({500, 500}, 7);
  Frames(1);
  EXPECT_EQ(Input::primaryTouch()->fingerId, 3);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3) << "primary first";
  EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "a second finger is no new press";
  Frames(2);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frames(1);
  EXPECT_EQ(Input::primaryTouch(), nullptr) << "the remaining finger does not take over";
  // Finger 7 is still down here, yet the left button reads as released, because it follows the
  // primary touch and not the number of touches.
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 1);
  Frames(2);
  ASSERT_NE(Input::primaryTouch(), nullptr) << "a fresh touch after all were lifted";
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Vec2(Input::mousePosition()), Vec2(500, 500));
  // Together: two fingers in the same frames.
  script.TouchUp(7).Drag({0, 0}, {30, 0}, 3, 1).Together().TouchDown({0, 100}, 2);
  // The first frame lifts finger 7 and the second starts both new touches, so a count of 2 shows
  // that they began in the same frame.
  Frames(2);
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::primaryTouch()->fingerId, 1);
}

TEST_F(InputTest, TheMouseLeftButtonIsThePrimaryTouchAndTheOthersAreButtons) {
  InputSystem& in = InputSystem::Get();
  in.PushMouseMove({5, 5});
  Frames(1);
  EXPECT_EQ(Vec2(Input::mousePosition()), Vec2(5, 5)) << "hovering moves the mouse, with no touch";
  EXPECT_EQ(Input::touchCount(), 0);
  // Button 0 creates a touch and button 1 does not, which is why the count below is 1 with both
  // held.
  in.PushMouseButton(0, true, {10, 20});
  in.PushMouseButton(1, true, {10, 20});
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::touchCount(), 1);
  in.PushMouseMove({30, 40});
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Vec2(Input::mousePosition()), Vec2(30, 40));
  EXPECT_TRUE(Input::GetMouseButton(1));
  // Button 1 is still held, but its down flag lasted for the frame of the press alone.
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  in.PushMouseButton(0, false, {30, 40});
  in.PushMouseButton(1, false, {30, 40});
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, KeysPressOnceAndTheAxesEaseTowardsThem) {
  // One KeyPress spans two frames: down and held in the first, up in the second.
  Input::Script().KeyPress(KeyCode::Escape);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));

  Input::Script().KeyDown(KeyCode::RightArrow);
  // The raw axis jumps to 1 at once, while the eased one gains 3 / 60 = 0.05 per frame and stands
  // at 0.5 after ten.
  Frames(10);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 10 * 3.0f / 60, 1e-4f) << "3 units per second";
  // Thirty frames at 0.05 would make 1.5. The axis stops at 1, and exact equality checks that it
  // does not overshoot.
  Frames(20);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  // Reversing snaps through zero; A and the left arrow both mean left.
  Input::Script().KeyUp(KeyCode::RightArrow).Together().KeyDown(KeyCode::A);
  // The axis stood at 1, so one eased step without the snap would give 0.95. Dropping to 0 first
  // and then stepping gives -0.05.
  Frames(1);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f / 60, 1e-4f);
  Frames(9);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.5f, 1e-4f);
  Input::Script().KeyUp(KeyCode::A).Together().Axes({0, 0.5f});
  // With no key held the axis climbs back from -0.5 by 5 x 0.05 and reaches -0.25, while the raw
  // value is already 0.
  Frames(5);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.5f + 5 * 3.0f / 60, 1e-4f) << "back towards 0 as fast";
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.5f) << "axes pushed by the platform add to the keys";
  LogCapture cap;
  // The unknown axis is read twice but logged once, so game code polling it every frame does not
  // flood the log.
  EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
  EXPECT_EQ(cap.Count("no axis named"), 1);
}

TEST_F(InputTest, ATouchThatBeganOverUiStaysTheUisWhereverItGoes) {
  // A button bar across the top of the screen.
  Input::SetPointerOverUiQuery([](Vec2 p) { return p.y > 1700; });
  // Frame 1 presses at y = 1800, inside the bar above 1700. By frame 4 the finger is at y = 300,
  // well outside it, and the touch must still belong to the UI.
  Input::Script().TouchDown({540, 1800}).DragTo({540, 300}, 3).TouchUp();
  Frames(1);
  EXPECT_TRUE(Input::IsPointerOverUI(0));
  EXPECT_TRUE(Input::IsPointerOverUI());
  Frames(3);
  EXPECT_TRUE(Input::IsPointerOverUI()) << "decided when it began";
  Frames(2);
  Input::Script().TouchDown({540, 500}, 4);
  Frames(1);
  EXPECT_FALSE(Input::IsPointerOverUI(4));
  // This touch began at y = 500, outside the bar, so the claim is what turns the answer to true.
  Input::ClaimPointer(4);
  EXPECT_TRUE(Input::IsPointerOverUI(4));
  EXPECT_FALSE(Input::IsPointerOverUI(9)) << "no such touch";
  // With no touch, the mouse position is asked.
  Input::Script().TouchUp(4);
  // One frame reports the lift and the next has no touch left, which the mouse position checks
  // below depend on.
  Frames(2);
  InputSystem::Get().PushMouseMove({10, 1900});
  Frames(1);
  EXPECT_TRUE(Input::IsPointerOverUI());
  InputSystem::Get().PushMouseMove({10, 100});
  Frames(1);
  EXPECT_FALSE(Input::IsPointerOverUI());
}

// A key or button changes once per frame, and an event that has to wait holds back everything
// queued behind it. Frame 1 takes Escape down, frame 2 Escape up, frame 3 Escape down and button 1
// down, frame 4 button 1 up.
TEST_F(InputTest, KeysAndButtonsChangeOncePerFrameAndTheRestWaits) {
  // What the back button sends: down and up between two frames.
  InputSystem& in = InputSystem::Get();
  in.PushKey(KeyCode::Escape, true);
  in.PushKey(KeyCode::Escape, false);
  in.PushKey(KeyCode::Escape, true);
  in.PushMouseButton(1, true, {0, 0});
  in.PushMouseButton(1, false, {0, 0});
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetMouseButtonDown(1)) << "queued behind the key that had to wait";
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetMouseButtonDown(1)) << "events keep their order";
  Frames(1);
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_EQ(in.pendingEvents(), 0u);
}

// The reads come before anything asks for the service through Get or Script, so Of still returning
// null shows that plain reads do not create it. An index with no touch gives a finger id of -1 and
// a log line, not a crash.
TEST_F(InputTest, ReadingWithoutInputIsQuietAndCreatesNoService) {
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(Input::IsPointerOverUI());
  EXPECT_EQ(InputSystem::Of(), nullptr);
  LogCapture cap;
  EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
  EXPECT_TRUE(cap.Contains("out of range"));
}

// Casts a ray from the main camera through the primary touch while it is held, like the
// battle's slash input, and records what it hits.
class Slasher : public Component {
 public:
  FW_COMPONENT(Slasher)
  std::vector<std::string> hits;
  // Adds one entry per held frame, "-" for a miss. The frame of the lift adds none, since
  // GetMouseButton is already false there. Camera::main() is used unchecked, so the scene needs a
  // main camera before a touch is held.
  void OnUpdate() override {
    if (!Input::GetMouseButton(0)) return;
    RaycastHit hit;
    const Ray ray = Camera::main()->ScreenPointToRay(Input::mousePosition());
    hits.push_back(Physics::Raycast(ray, &hit) ? hit.gameObject()->name : "-");
  }
};

TEST_F(InputTest, ADragAcrossTheScreenHitsWhatLiesUnderTheFinger) {
  GameObject* camera = CreateGameObject("Main Camera");
  camera->tag = "MainCamera";
  camera->transform()->localPosition = {0, 0, -10};
  Camera* cam = camera->AddComponent<Camera>();
  GameObject* mob = CreateGameObject("mob");
  mob->AddComponent<BoxCollider>();
  auto* slasher = CreateGameObject("controller")->AddComponent<Slasher>();
  // From left of the mob to right of it at its height, over five frames.
  const Vec2 left = Vec2(cam->WorldToScreenPoint({-2, 0, 0}));
  const Vec2 right = Vec2(cam->WorldToScreenPoint({2, 0, 0}));
  // The press and four drag steps make five held frames, over world x = -2, -1, 0, 1 and 2. The
  // box reaches neither -1 nor 1, so just the middle ray hits. Frame 6 lifts and frame 7 is idle.
  Input::Script().TouchDown(left).DragTo(right, 4).TouchUp();
  Frames(7);
  EXPECT_EQ(slasher->hits, (std::vector<std::string>{"-", "-", "mob", "-", "-"}));
}

}  // namespace
}  // namespace fw
