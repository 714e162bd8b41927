// The tween library: transform tweens with delays, easing and loops, sequences and their callbacks,
// and tweens that die with their objects.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

// Drives tweens on a test engine one frame at a time and compares transform values, handle state
// and logged callbacks with what the elapsed time predicts. A frame lasts 1/60 s and the first one
// only starts a tween, so waits are written as 1 + n: n / 60 seconds of movement have passed by
// then. Tweens are built through chained setters that return a handle, and the tests ask that
// handle afterwards whether the tween still lives. Callbacks write to a log kept by the fixture,
// which shows both their order and the frame they ran in.
constexpr float kEps = 1e-4f;

class TweenLibraryTest : public test::EngineTest {
 protected:
  Transform* Box(const std::string& name = "Box") { return CreateGameObject(name)->transform(); }
  // Records callbacks as "name@frame".
  std::function<void()> Note(const std::string& name) {
    // The frame number is read when the callback fires, not when Note is called. The lambda holds
    // the fixture's pointer, so it must not run after the fixture is gone.
    return [this, name] { log.push_back(name + "@" + std::to_string(Time::frameCount())); };
  }
  // Entries stay in the order the callbacks ran. GoogleTest builds a new fixture for each test, so
  // the log starts empty.
  std::vector<std::string> log;
};

TEST_F(TweenLibraryTest, AMoveReachesItsEndOnTimeAndCompletesOnce) {
  Transform* box = Box();
  // 0.5 s is 30 frames: start in frame 1, half way in frame 16, end in frame 31.
  tween::Tween t = tween::Move(box, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(Note("done"));
  EXPECT_TRUE(t.IsActive());
  Frames(1);
  EXPECT_EQ(box->position(), Vec3(0, 0, 0)) << "the first step only starts it";
  Frames(15);
  EXPECT_NEAR(box->position().x, 5, kEps);
  Frames(15);
  EXPECT_NEAR(box->position().x, 10, kEps);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(log, (std::vector<std::string>{"done@31"}));
  Frames(10);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenLibraryTest, TheDefaultEaseIsOutQuad) {
  Transform* box = Box();
  tween::LocalMove(box, {4, 0, 0}, 1.0f);
  Frames(1 + 30);
  // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75, and 0.75 of 4 is 3. A linear default would
  // give 2.
  EXPECT_NEAR(box->localPosition.x, 3, kEps);
}

TEST_F(TweenLibraryTest, ADelayedTweenReadsItsStartWhenItStartsMoving) {
  Transform* box = Box();
  // The delay takes 15 frames and the move 30, so movement starts in frame 16, is half way in
  // frame 31 and ends in frame 46.
  tween::Move(box, {10, 0, 0}, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
  Frames(5);
  box->SetPosition({2, 0, 0});  // moved during the delay, as a tapped chest's parent is
  Frames(11);                   // frame 16: the delay is over
  EXPECT_NEAR(box->position().x, 2, kEps);
  Frames(15);
  EXPECT_NEAR(box->position().x, 6, kEps) << "half way from where it was when it started";
  Frames(15);
  EXPECT_NEAR(box->position().x, 10, kEps);
}

struct LoopCase {
  const char* name;
  tween::LoopType type;
  // Three quarters of the total time, which is half way through the second pass.
  float atThreeQuarters;
  float atEnd;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LoopCase.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class TweenLoops : public TweenLibraryTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, TwoPassesOfHalfASecond) {
  const LoopCase& c = GetParam();
  Transform* box = Box();
  tween::Tween t = tween::LocalMove(box, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(2, c.type);
  // The duration covers both passes: 2 x 0.5 s.
  EXPECT_FLOAT_EQ(t.Duration(), 1.0f);
  Frames(1 + 45);
  EXPECT_NEAR(box->localPosition.x, c.atThreeQuarters, kEps);
  Frames(15);
  EXPECT_NEAR(box->localPosition.x, c.atEnd, kEps);
  EXPECT_FALSE(t.IsActive());
}

// Restart and Yoyo agree at 0.75 s, one going up through 0.5 and the other coming down, so only
// the end value tells them apart. Incremental starts its second pass from 1 and therefore reads
// 1.5, then 2. The names become part of the test names and must be unique there.
INSTANTIATE_TEST_SUITE_P(Types, TweenLoops,
                         ::testing::Values(LoopCase{"Restart", tween::LoopType::Restart, 0.5f, 1.0f},
                                           LoopCase{"Yoyo", tween::LoopType::Yoyo, 0.5f, 0.0f},
                                           LoopCase{"Incremental", tween::LoopType::Incremental, 1.5f, 2.0f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(TweenLibraryTest, InfiniteLoopsNeverComplete) {
  Transform* box = Box();
  tween::Tween t = tween::Scale(box, 2.0f, 0.25f).SetLoops(-1, tween::LoopType::Yoyo).OnComplete(Note("done"));
  // An endless tween reports -1 as its duration, so code that adds up durations has to check for
  // it.
  EXPECT_FLOAT_EQ(t.Duration(), -1.0f);
  Seconds(5);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(log.empty());
}

TEST_F(TweenLibraryTest, RotateTakesTheShortTurnUnlessAskedToGoBeyond) {
  Transform* a = Box("Fast");
  Transform* b = Box("Beyond");
  // From 0, the short way to 270 is -90 degrees, so half time is at -45. FastBeyond360 follows the
  // number itself and is at 135, exactly opposite.
  tween::Rotate(a, {0, 270, 0}, 1.0f).SetEase(Ease::Linear);
  tween::Rotate(b, {0, 270, 0}, 1.0f, tween::RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Frames(1 + 30);
  EXPECT_LT(math::Angle(a->rotation(), math::Euler(0, -45, 0)), 0.01f);
  EXPECT_LT(math::Angle(b->rotation(), math::Euler(0, 135, 0)), 0.01f);
}

TEST_F(TweenLibraryTest, IgnoreTimeScaleKeepsATweenMovingWhileTheGameIsPaused) {
  Transform* menu = Box("Menu");
  Transform* world = Box("World");
  tween::LocalMove(menu, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetIgnoreTimeScale();
  tween::LocalMove(world, {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
  // Set before the first frame, so the world tween gets no game time at all, while the menu tween
  // covers 15 of its 30 frames.
  Time::SetTimeScale(0);
  Frames(1 + 15);
  EXPECT_NEAR(menu->localPosition.x, 0.5f, kEps);
  EXPECT_NEAR(world->localPosition.x, 0, kEps);
}

TEST_F(TweenLibraryTest, ASequenceRunsItsCallbacksInTimeOrder) {
  Transform* box = Box();
  // Starts off the path from 0 to 1, so a callback that did not run cannot pass the check.
  Vec3 whenA{-1, -1, -1};
  tween::Sequence s = tween::NewSequence();
  // The move fills 0 to 0.2 s, A follows at 0.2, the interval reaches 0.5 and B sits there. C is
  // placed at an absolute 0.1 s and does not lengthen the sequence, although it is added last.
  s.Append(tween::LocalMove(box, {1, 0, 0}, 0.2f).SetEase(Ease::Linear))
      .AppendCallback([&] {
        whenA = box->localPosition;
        Note("A")();
      })
      .AppendInterval(0.3f)
      .AppendCallback(Note("B"))
      .InsertCallback(0.1f, Note("C"))
      .OnComplete(Note("done"));
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
  Seconds(1);
  // Frame 1 starts the sequence; sequence time t is reached in frame 1 + 60 t.
  EXPECT_EQ(log, (std::vector<std::string>{"C@7", "A@13", "B@31", "done@31"}));
  EXPECT_NEAR(whenA.x, 1, kEps) << "the move has ended when the callback after it runs";
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenLibraryTest, AppendQueuesJoinRunsAlongsideAndDelaysBecomeGaps) {
  Transform* a = Box("A");
  Transform* b = Box("B");
  Transform* c = Box("C");
  tween::Sequence s = tween::NewSequence();
  // Timeline: a moves and b scales from 0 to 0.2 s, c waits until 0.3 and moves until 0.4, then a
  // moves again until 0.6.
  s.Append(tween::LocalMove(a, {1, 0, 0}, 0.2f).SetEase(Ease::Linear))
      .Join(tween::Scale(b, 3.0f, 0.2f).SetEase(Ease::Linear))
      .Append(tween::LocalMove(c, {0, 1, 0}, 0.1f).SetEase(Ease::Linear).SetDelay(0.1f))
      .Append(tween::LocalMove(a, {1, 1, 0}, 0.2f).SetEase(Ease::Linear));
  EXPECT_NEAR(s.Duration(), 0.6f, 1e-6);
  Frames(1 + 6);  // t = 0.1
  EXPECT_NEAR(a->localPosition.x, 0.5f, kEps);
  EXPECT_NEAR(b->localScale.x, 2.0f, kEps);
  Frames(9);  // t = 0.25: the gap before c's move
  EXPECT_EQ(c->localPosition, Vec3(0, 0, 0));
  Frames(9);  // t = 0.4: c's move is done
  EXPECT_NEAR(c->localPosition.y, 1, kEps);
  EXPECT_NEAR(a->localPosition.y, 0, kEps);
  Frames(6);  // t = 0.5: a's second move started from where the first one ended
  // Had the second move read its start while the sequence was being built, x would run from 0 to 1
  // again and be 0.5 here.
  EXPECT_NEAR(a->localPosition.x, 1, kEps);
  EXPECT_NEAR(a->localPosition.y, 0.5f, kEps);
}

TEST_F(TweenLibraryTest, ALoopingSequenceRewindsItsTweensEachPass) {
  Transform* box = Box();
  tween::Sequence s = tween::NewSequence();
  s.AppendCallback(Note("start"))
      .Append(tween::LocalMove(box, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2)
      .OnComplete(Note("done"));
  Frames(1 + 45);  // t = 0.75: half way through the second pass
  // Without the rewind the box would still be at 1, where the first pass left it.
  EXPECT_NEAR(box->localPosition.x, 0.5f, kEps);
  Frames(15);
  EXPECT_NEAR(box->localPosition.x, 1, kEps);
  EXPECT_EQ(log, (std::vector<std::string>{"start@1", "start@31", "done@61"}));
}

TEST_F(TweenLibraryTest, ASequenceCannotChangeOnceStarted) {
  Transform* box = Box();
  tween::Sequence s = tween::NewSequence();
  s.AppendInterval(1);
  // One frame is enough to start the sequence, and from then on it is closed to additions.
  Frames(1);
  // Has to exist before the refused calls, since the refusals show up as log messages.
  LogCapture cap;
  s.AppendCallback(Note("late"));
  EXPECT_TRUE(cap.Contains("a sequence can only be built before it starts"));
  tween::Tween running = tween::LocalMove(box, {1, 0, 0}, 1);
  Frames(1);
  tween::Sequence other = tween::NewSequence();
  other.Append(running);
  EXPECT_TRUE(cap.Contains("a tween can only be added once, before it starts"));
  Seconds(2);
  EXPECT_TRUE(log.empty());
}

TEST_F(TweenLibraryTest, ATweenDiesWithItsObjectWithoutCompleting) {
  Transform* box = Box();
  tween::Tween t = tween::Move(box, {10, 0, 0}, 1.0f).OnComplete(Note("done"));
  Frames(10);
  Destroy(box->gameObject());
  Frames(1);
  EXPECT_FALSE(t.IsActive());
  // The handle is already dead one frame after Destroy; the count is checked a frame later.
  Frames(1);
  EXPECT_EQ(tween::ActiveCount(), 0);
  Seconds(2);
  EXPECT_TRUE(log.empty());
}

TEST_F(TweenLibraryTest, ALinkedSequenceDiesWithItsObject) {
  GameObject* owner = CreateGameObject("LootBox");
  tween::Sequence s = tween::NewSequence();
  // An interval and a callback have no object of their own, so SetLink supplies the one whose end
  // stops the sequence. It is destroyed at 0.15 s, well before the callback at 0.5 s.
  s.AppendInterval(0.5f).AppendCallback(Note("late")).SetLink(owner).OnComplete(Note("done"));
  Frames(10);
  Destroy(owner);
  Seconds(1);
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(log.empty());
}

TEST_F(TweenLibraryTest, ASequenceGoesOnWithoutATweenWhoseObjectDied) {
  Transform* gone = Box("Gone");
  Transform* kept = Box("Kept");
  tween::Sequence s = tween::NewSequence();
  s.Append(tween::LocalMove(gone, {1, 0, 0}, 0.5f))
      .Join(tween::LocalMove(kept, {1, 0, 0}, 0.5f))
      .AppendCallback(Note("end"));
  Frames(5);
  Destroy(gone->gameObject());
  // Long enough for the remaining half of the pair to finish and for the callback behind it to
  // run.
  Seconds(1);
  EXPECT_NEAR(kept->localPosition.x, 1, kEps);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(TweenLibraryTest, KillByTargetStopsEveryTweenOfIt) {
  Transform* box = Box();
  Transform* other = Box("Other");
  tween::Tween move = tween::LocalMove(box, {1, 0, 0}, 1.0f).OnComplete(Note("move"));
  tween::Tween scale = tween::Scale(box, 2.0f, 1.0f).OnComplete(Note("scale"));
  tween::Tween kept = tween::Scale(other, 2.0f, 1.0f);
  Frames(5);
  EXPECT_EQ(tween::Kill(box->gameObject()), 2) << "a game object names its transform's tweens";
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(scale.IsActive());
  EXPECT_TRUE(kept.IsActive());
  Seconds(2);
  EXPECT_TRUE(log.empty()) << "killed tweens do not complete";
}

TEST_F(TweenLibraryTest, KillWithCompleteJumpsToTheEnd) {
  Transform* box = Box();
  tween::Tween t = tween::LocalMove(box, {3, 0, 0}, 1.0f).OnComplete(Note("done"));
  Frames(5);
  // Completing through Kill happens inside the call: the end value is written and OnComplete runs
  // while the frame count is still 5.
  t.Kill(true);
  EXPECT_EQ(box->localPosition, Vec3(3, 0, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"done@5"}));
  t.Kill(true);
  EXPECT_EQ(log.size(), 1u) << "a dead handle ignores calls";
}

TEST_F(TweenLibraryTest, PauseHoldsAndPlayResumes) {
  Transform* box = Box();
  tween::Tween t = tween::LocalMove(box, {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
  Frames(1 + 6);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  // As long as the whole tween, so it would be finished if paused time counted. It resumes at 0.1
  // s, and 9 more frames bring it to 0.25 s, half way.
  Frames(30);
  EXPECT_NEAR(box->localPosition.x, 0.2f, kEps);
  t.Play();
  Frames(9);
  EXPECT_NEAR(box->localPosition.x, 0.5f, kEps);
}

TEST_F(TweenLibraryTest, ACallbackMayMakeAndKillTweens) {
  Transform* box = Box();
  tween::Tween second;
  // The callback runs in frame 7, while the library is in the middle of completing this tween, so
  // both the list of tweens and this entry must survive changes made from here.
  tween::LocalMove(box, {1, 0, 0}, 0.1f).SetEase(Ease::Linear).OnComplete([&] {
    second = tween::LocalMove(box, {1, 1, 0}, 0.1f).SetEase(Ease::Linear);
    tween::Kill(box);  // also reaches the tween that is completing: no effect on it
  });
  Frames(1 + 6);
  EXPECT_FALSE(second.IsActive()) << "killed by the same callback that made it";
  EXPECT_NEAR(box->localPosition.x, 1, kEps);
  // More than the 6 frames the second move needs, so y would be 1 if it had lived.
  Frames(20);
  EXPECT_NEAR(box->localPosition.y, 0, kEps);
}

TEST_F(TweenLibraryTest, HandlesFromAnEarlierEngineStayDead) {
  tween::Tween t = tween::Move(Box(), {1, 0, 0}, 1.0f);
  // The old engine is destroyed before the next is built; assigning directly would have both alive
  // for a moment.
  engine_.reset();
  engine_ = std::make_unique<Engine>(MakeConfig());
  tween::Tween fresh = tween::Move(Box(), {1, 0, 0}, 1.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(fresh.IsActive());
  // Both are the first tween the test makes in their engine, so a handle that knew only its place
  // in the order would match here.
  EXPECT_FALSE(t == fresh);
}

}  // namespace
}  // namespace fw
