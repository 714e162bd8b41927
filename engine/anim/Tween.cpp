/*
 * Implements the tween handles and the free functions that create them. A Tween or Sequence holds
 * no animation state here: each call looks up its record in the TweenPool, and when none is found
 * setters do nothing and queries return false or 0. Setters return the handle in either case, so a
 * chain of calls keeps working. Sequence calls pass their timing on to the pool, which does the
 * placing.
 */
#include "engine/anim/Tween.h"

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace fw::tween {
namespace {

// Null when no tween system exists. Queries and setters use this quiet path, while creating a
// tween goes through TweenSystem::Of and logs an error.
TweenPool* Pool() {
  TweenSystem* s = TweenSystem::Existing();
  return s ? &s->pool() : nullptr;
}

TweenPool::Record* Find(const Tween& t) {
  TweenPool* pool = Pool();
  return pool ? pool->Get(t) : nullptr;
}

// Shared by the creation functions below; what only names the caller in the log. On failure the
// returned Tween is a default one.
Tween Make(TweenPool::Kind kind, const char* what, Transform* target, const Vec3& to, float duration,
           RotateMode mode = RotateMode::Fast) {
  TweenSystem* s = TweenSystem::Of();
  if (!s) {
    Log::Error(std::string("tween::") + what + ": no engine is running");
    return {};
  }
  if (!target) {
    Log::Error(std::string("tween::") + what + ": no target transform");
    return {};
  }
  return s->pool().Create(kind, target, to, duration, mode);
}

}  // namespace

// A sequence has no target of its own, so only the other kinds become inactive when their target
// is gone.
bool Tween::IsActive() const {
  TweenPool::Record* r = Find(*this);
  return r && (r->kind == TweenPool::Kind::Sequence || r->target);
}

bool Tween::IsPlaying() const {
  TweenPool::Record* r = Find(*this);
  // IsActive must come first: it is false when r is null, which guards the dereference.
  return IsActive() && r->playing;
}

float Tween::Elapsed() const {
  TweenPool::Record* r = Find(*this);
  if (!r) return 0;
  if (r->kind != TweenPool::Kind::Sequence) return static_cast<float>(r->elapsed);
  // A sequence's elapsed time covers the current loop only, so finished loops are added: 2 loops
  // of 1.5 s plus 0.5 s gives 3.5.
  return static_cast<float>(r->loopsDone * r->sequenceDuration + r->elapsed);
}

// Gives -1 for an endless tween when loops are included; otherwise 0.5 s with 4 loops gives 2. The
// delay is not counted.
float Tween::Duration(bool includeLoops) const {
  TweenPool::Record* r = Find(*this);
  if (!r) return 0;
  const double one = r->kind == TweenPool::Kind::Sequence ? r->sequenceDuration : r->duration;
  if (!includeLoops) return static_cast<float>(one);
  return r->loops < 0 ? -1.0f : static_cast<float>(one * r->loops);
}

Tween& Tween::SetDelay(float seconds) {
  if (TweenPool::Record* r = Find(*this)) r->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenPool::Record* r = Find(*this)) r->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (TweenPool::Record* r = Find(*this)) {
    if (r->parent != TweenPool::kNone) {
      Log::Warning("Tween.SetLoops: set a tween up before adding it to a sequence");
      return *this;
    }
    // Any negative count becomes -1 and 0 becomes 1, so the stored count is never 0.
    r->loops = loops < 0 ? -1 : std::max(1, loops);
    r->loopType = type;
  }
  return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  if (TweenPool::Record* r = Find(*this)) r->ignoreTimeScale = ignore;
  return *this;
}

// Stores a handle rather than the pointer. Passing null removes an earlier link.
Tween& Tween::SetLink(const Object* object) {
  if (TweenPool::Record* r = Find(*this)) {
    r->hasLink = object != nullptr;
    r->link = object ? object->GetHandle() : Handle{};
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenPool::Record* r = Find(*this)) r->onComplete = std::move(callback);
  return *this;
}

void Tween::Pause() {
  if (TweenPool::Record* r = Find(*this)) r->playing = false;
}

void Tween::Play() {
  if (TweenPool::Record* r = Find(*this)) r->playing = true;
}

void Tween::Kill(bool complete) {
  if (TweenPool* pool = Pool()) pool->Kill(*this, complete);
}

// Places t at the sequence's current end, so on a sequence 1.5 s long it starts at 1.5. The record
// is needed first to read that length.
Sequence& Sequence::Append(Tween t) {
  if (TweenPool* pool = Pool()) {
    if (TweenPool::Record* r = pool->Get(*this)) pool->Insert(*this, t, r->sequenceDuration, false);
  }
  return *this;
}

// Gives no start time of its own: the final flag marks a join, where Append and Insert pass false.
Sequence& Sequence::Join(Tween t) {
  if (TweenPool* pool = Pool()) pool->Insert(*this, t, 0, true);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween t) {
  if (TweenPool* pool = Pool()) pool->Insert(*this, t, std::max(0.0f, atSeconds), false);
  return *this;
}

// The last argument picks the end: false appends the gap, true puts it in front.
Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenPool* pool = Pool()) pool->AddInterval(*this, seconds, false);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (TweenPool* pool = Pool()) pool->AddInterval(*this, seconds, true);
  return *this;
}

// Passes -1 as the time, which InsertCallback cannot produce because it clamps to 0, so the pool
// can tell the two apart.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (TweenPool* pool = Pool()) pool->AddCallback(*this, std::move(callback), -1);
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  if (TweenPool* pool = Pool()) pool->AddCallback(*this, std::move(callback), std::max(0.0f, atSeconds));
  return *this;
}

Tween Move(Transform* target, const Vec3& to, float duration) {
  return Make(TweenPool::Kind::Move, "Move", target, to, duration);
}
Tween LocalMove(Transform* target, const Vec3& to, float duration) {
  return Make(TweenPool::Kind::LocalMove, "LocalMove", target, to, duration);
}
Tween Rotate(Transform* target, const Vec3& toEulerDegrees, float duration, RotateMode mode) {
  return Make(TweenPool::Kind::Rotate, "Rotate", target, toEulerDegrees, duration, mode);
}
Tween LocalRotate(Transform* target, const Vec3& toEulerDegrees, float duration, RotateMode mode) {
  return Make(TweenPool::Kind::LocalRotate, "LocalRotate", target, toEulerDegrees, duration, mode);
}
Tween Scale(Transform* target, const Vec3& to, float duration) {
  return Make(TweenPool::Kind::Scale, "Scale", target, to, duration);
}
Tween Scale(Transform* target, float to, float duration) { return Scale(target, Vec3(to, to, to), duration); }

Sequence NewSequence() {
  TweenSystem* s = TweenSystem::Of();
  if (!s) {
    Log::Error("tween::NewSequence: no engine is running");
    return {};
  }
  return s->pool().CreateSequence();
}

// Returns the pool's count, or 0 when there is no pool.
int Kill(const Object* target, bool complete) {
  TweenPool* pool = Pool();
  return pool ? pool->KillTarget(target, complete) : 0;
}

int KillAll(bool complete) {
  TweenPool* pool = Pool();
  return pool ? pool->KillAll(complete) : 0;
}

int ActiveCount() {
  TweenPool* pool = Pool();
  return pool ? pool->ActiveCount() : 0;
}

}  // namespace fw::tween
