// The tween library: code-driven tweens of transforms and sequences of tweens, intervals and
// callbacks, in the style of DOTween (DOMove -> tween::Move, DOLocalMove -> tween::LocalMove,
// DORotate -> tween::Rotate, DOScale -> tween::Scale, DOTween.Sequence() -> tween::NewSequence(),
// DOTween.Kill(target) -> tween::Kill(target)).
//
//   tween::Move(box->transform(), home, 0.3f).SetDelay(0.6f);
//   tween::Sequence s = tween::NewSequence();
//   s.Append(tween::Scale(glow, 1.0f, 0.3f)).AppendInterval(0.6f).AppendCallback([this] { Done(); });
//
// A tween plays as soon as it is made. It runs in the engine's after-update step (TweenSystem) in
// game time (SetIgnoreTimeScale for real time). The first tween step after it is made (the same
// frame when it is made in an update or an animation event) only starts it: its delay counts, and
// it moves, from the next frame on. Its start value is read when it starts moving (after the
// delay), so a tween moves from wherever the object is then. Easing defaults to
// OutQuad for tweens; a sequence runs in linear time. When it completes (after all loops) it calls
// OnComplete and is gone.
//
// A tween of a transform dies silently (no OnComplete) once that transform's object is destroyed;
// SetLink(object) ties any tween or sequence to the life of another object the same way. Handles
// are values: copying one refers to the same tween, and a handle to a finished or killed tween
// reads inactive and ignores every call.
//
// Sequences. Append puts a tween after everything so far (its own delay becomes a gap before it),
// Join starts it with the one appended or inserted last, Insert at a given time; AppendInterval
// adds a pause, AppendCallback / InsertCallback a call at that point. A sequence is built before
// it starts (in the frame that makes it); later additions are refused with a warning. Its tweens
// belong to it: they read their start values when the sequence reaches them, and an infinitely
// looping tween plays once inside a sequence. Callbacks and ends at the same time run in the order
// they were added. A sequence that loops rewinds its tweens to their starts before each new pass.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/anim/Easing.h"
#include "engine/core/Math.h"

namespace fw {

class Object;
class Transform;

namespace tween {

enum class LoopType { Restart, Yoyo, Incremental };
// Fast: the shortest turn between the start and end orientation. FastBeyond360: each Euler angle
// moves from its start value to the given one, so (0, 720, 0) spins twice.
enum class RotateMode { Fast, FastBeyond360 };

class Tween {
 public:
  Tween() = default;

  // Not yet completed or killed.
  bool IsActive() const;
  // Active and not paused (also while waiting for its delay).
  bool IsPlaying() const;
  // Seconds moved so far (loops included, the delay not).
  float Elapsed() const;
  // Duration of one loop, or of all loops (-1 when they are infinite).
  float Duration(bool includeLoops = true) const;

  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  // loops: number of passes (1 by default); -1 repeats forever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetIgnoreTimeScale(bool ignore = true);
  Tween& SetLink(const Object* object);
  Tween& OnComplete(std::function<void()> callback);

  void Pause();
  void Play();
  // Removes the tween; with complete, jumps it to its end and calls OnComplete first.
  void Kill(bool complete = false);

  bool operator==(const Tween&) const = default;

 protected:
  friend class Sequence;
  friend class TweenPool;
  Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;  // 0: no tween
};

class Sequence : public Tween {
 public:
  Sequence() = default;

  Sequence& Append(Tween t);
  Sequence& Join(Tween t);
  Sequence& Insert(float atSeconds, Tween t);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

  // The setters of Tween, returning the sequence for chaining.
  Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
  Sequence& SetIgnoreTimeScale(bool ignore = true) { Tween::SetIgnoreTimeScale(ignore); return *this; }
  Sequence& SetLink(const Object* object) { Tween::SetLink(object); return *this; }
  Sequence& OnComplete(std::function<void()> callback) { Tween::OnComplete(std::move(callback)); return *this; }

 private:
  friend class TweenPool;
  Sequence(std::uint32_t index, std::uint32_t generation) : Tween(index, generation) {}
};

// Tweens of a transform towards an end value over `duration` seconds. A null target or no running
// engine gives an inactive handle (and a logged error).
Tween Move(Transform* target, const Vec3& to, float duration);
Tween LocalMove(Transform* target, const Vec3& to, float duration);
Tween Rotate(Transform* target, const Vec3& toEulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform* target, const Vec3& toEulerDegrees, float duration,
                  RotateMode mode = RotateMode::Fast);
Tween Scale(Transform* target, const Vec3& to, float duration);  // local scale
Tween Scale(Transform* target, float to, float duration);
Sequence NewSequence();

// Kills every tween whose target or link is `target` (a game object also names its transform);
// returns how many. With complete, each jumps to its end and calls OnComplete first.
int Kill(const Object* target, bool complete = false);
int KillAll(bool complete = false);
// Tweens and sequences that are active, not counting the tweens inside sequences.
int ActiveCount();

}  // namespace tween
}  // namespace fw
