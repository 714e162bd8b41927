/*
 * Runs code-driven tweens and sequences as records that handles name by slot index and generation.
 * Update walks the top-level records, and Step takes each through its starting frame, the delay,
 * Begin, and then Apply or, for a sequence, Run over its time-sorted items. Killing only marks a
 * record; walking_ counts the walks in progress, and Collect recycles marked slots once the
 * outermost walk ends, so references held across a callback stay usable. A sequence must be built
 * before its first step.
 */
#include "engine/anim/TweenPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace fw::tween {
namespace {

// Sums of frame times miss exact ends by rounding; a callback marked at 0.5 s must still run in the
// frame whose sum lands just short of it.
constexpr double kEps = 1e-7;
// A looping sequence much shorter than a frame would otherwise run its passes without bound.
constexpr int kMaxPassesPerUpdate = 64;

// Process-wide, so a handle kept from an engine that was torn down never matches a new record.
std::uint32_t NextGeneration() {
  static std::atomic<std::uint32_t> next{0};
  std::uint32_t g = ++next;
  while (g == 0) g = ++next;
  return g;
}

}  // namespace

TweenPool::TweenPool() = default;
TweenPool::~TweenPool() = default;

std::uint32_t TweenPool::NewRecord(Kind kind) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(records_.size());
    records_.push_back(std::make_unique<Record>());
  }
  Record& r = *records_[index];
  r.generation = NextGeneration();
  r.kind = kind;
  r.ease = kind == Kind::Sequence ? Ease::Linear : Ease::OutQuad;
  active_.push_back(index);
  return index;
}

Tween TweenPool::Create(Kind kind, Transform* target, const Vec3& end, float duration, RotateMode mode) {
  const std::uint32_t index = NewRecord(kind);
  Record& r = *records_[index];
  r.target = target;
  r.endValue = end;
  r.endRotation = math::Euler(end);
  r.rotateMode = mode;
  r.duration = std::max(0.0f, duration);
  return Tween(index, r.generation);
}

Sequence TweenPool::CreateSequence() {
  const std::uint32_t index = NewRecord(Kind::Sequence);
  return Sequence(index, records_[index]->generation);
}

TweenPool::Record* TweenPool::Get(const Tween& t) {
  // A reused slot carries a newer generation, so an old handle fails the comparison. A killed
  // record reads as gone at once, even before Collect clears it.
  if (t.generation_ == 0 || t.index_ >= records_.size()) return nullptr;
  Record& r = *records_[t.index_];
  return r.generation == t.generation_ && !r.killed ? &r : nullptr;
}

int TweenPool::ActiveCount() const {
  int n = 0;
  for (std::uint32_t i : active_) {
    const Record& r = *records_[i];
    if (r.generation != 0 && !r.killed && r.parent == kNone) ++n;
  }
  return n;
}

double TweenPool::FullDuration(const Record& r) const {
  // A 0.5 s tween with 3 loops gives 1.5. Infinity for endless loops keeps the end test in Step
  // from succeeding, so such a tween runs until it is killed.
  const double one = r.kind == Kind::Sequence ? r.sequenceDuration : r.duration;
  return r.loops < 0 ? std::numeric_limits<double>::infinity() : one * r.loops;
}

// ---------------------------------------------------------------------------------------------
// Building sequences.

TweenPool::Record* TweenPool::SequenceForBuilding(const Sequence& s, const char* what) {
  Record* r = Get(s);
  if (!r) return nullptr;  // a finished or killed sequence: nothing to add to
  if (r->stepped) {
    Log::Warning(std::string("Sequence.") + what + ": a sequence can only be built before it starts");
    return nullptr;
  }
  return r;
}

bool TweenPool::Insert(const Sequence& s, Tween child, double at, bool join) {
  Record* seq = SequenceForBuilding(s, join ? "Join" : "Insert");
  if (!seq) return false;
  Record* c = Get(child);
  if (!c || c == seq) {
    Log::Warning("Sequence: the tween to add is not active");
    return false;
  }
  if (c->parent != kNone || c->stepped) {
    Log::Warning("Sequence: a tween can only be added once, before it starts");
    return false;
  }
  if (c->kind == Kind::Sequence) {
    Log::Warning("Sequence: sequences cannot be nested");
    return false;
  }
  if (c->loops < 0) {
    Log::Warning("Sequence: an infinitely looping tween plays once inside a sequence");
    c->loops = 1;
  }
  if (join) at = seq->lastInsertAt;
  // Kept without the tween's own delay: appended at 1.0 with a delay of 0.5 it starts at 1.5, yet
  // a tween joined next counts from 1.0.
  seq->lastInsertAt = at;
  // The tween's own delay becomes a gap before it.
  const double start = std::max(0.0, at + c->delay);
  c->delay = 0;
  c->delayElapsed = 0;
  c->parent = s.index_;  // the walk leaves it to the sequence from now on
  seq->items.push_back(Item{start, child.index_, child.generation_, {}, false});
  // An item that ends inside the present length does not extend it: in a 1.0 s sequence, 0.5 s
  // inserted at 0.25 ends at 0.75 and the length stays 1.0.
  seq->sequenceDuration = std::max(seq->sequenceDuration, start + FullDuration(*c));
  return true;
}

bool TweenPool::AddInterval(const Sequence& s, double seconds, bool prepend) {
  Record* seq = SequenceForBuilding(s, prepend ? "PrependInterval" : "AppendInterval");
  if (!seq) return false;
  seconds = std::max(0.0, seconds);
  if (prepend) {
    for (Item& it : seq->items) it.at += seconds;
    seq->lastInsertAt += seconds;
  }
  seq->sequenceDuration += seconds;
  return true;
}

bool TweenPool::AddCallback(const Sequence& s, std::function<void()> callback, double at) {
  Record* seq = SequenceForBuilding(s, "AppendCallback");
  if (!seq || !callback) return false;
  // A negative time means the current end. lastInsertAt is left alone, so a Join after a callback
  // still goes with the last tween.
  if (at < 0) at = seq->sequenceDuration;
  seq->items.push_back(Item{at, kNone, 0, std::move(callback), false});
  seq->sequenceDuration = std::max(seq->sequenceDuration, at);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Stepping.

void TweenPool::Update(double scaledDelta, double unscaledDelta) {
  ++walking_;
  // Tweens made by callbacks during the walk start next frame: stop at the old end.
  const std::size_t end = active_.size();
  for (std::size_t i = 0; i < end; ++i) {
    Record& r = *records_[active_[i]];
    // Tweens inside a sequence stay listed in active_ but are skipped here, because Run moves them
    // on their sequence's clock.
    if (r.generation == 0 || r.killed || r.parent != kNone) continue;
    Step(r, r.ignoreTimeScale ? unscaledDelta : scaledDelta);
  }
  --walking_;
  if (walking_ == 0) Collect();
}

void TweenPool::Step(Record& r, double dt) {
  // Both life checks come before the pause check, so a paused tween is still removed when its
  // object or link is gone.
  if (r.kind != Kind::Sequence && !r.target) {
    KillRecord(r, false);  // its object was destroyed
    return;
  }
  if (r.hasLink && !ObjectRegistry::Resolve(r.link)) {
    KillRecord(r, false);
    return;
  }
  if (!r.playing) return;
  if (!r.stepped) {
    // The first step only starts it: the delay counts, and it moves, from the next frame on.
    r.stepped = true;
    if (r.delay <= 0) Begin(r);
    return;
  }
  if (r.delayElapsed < r.delay) {
    // With a delay of 0.5 and 0.49 already waited, a frame of 0.02 reaches 0.51 and the leftover
    // 0.01 moves the tween.
    r.delayElapsed += dt;
    if (r.delayElapsed < r.delay - kEps) return;
    dt = std::max(0.0, r.delayElapsed - r.delay);  // the rest of this frame moves it
    r.delayElapsed = r.delay;
  }
  if (!r.started) {
    Begin(r);
    if (r.killed) return;
  }
  if (r.kind == Kind::Sequence) {
    AdvanceSequence(r, dt);
    return;
  }
  r.elapsed += dt;
  const double full = FullDuration(r);
  // The tolerance and the snap to `full` make the last Apply use the exact end time, which summed
  // frame times rarely hit.
  if (r.elapsed >= full - kEps) {
    r.elapsed = full;
    Apply(r, full);
    Finish(r);
  } else {
    Apply(r, r.elapsed);
  }
}

void TweenPool::Begin(Record& r) {
  r.started = true;
  if (r.kind != Kind::Sequence) {
    ReadStart(r);
    Apply(r, 0);
    return;
  }
  // Sorted only now because items may be added in any order. Run stops at the first item still to
  // come, so it needs time order, and the stable sort keeps insertion order for equal times.
  std::stable_sort(r.items.begin(), r.items.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
  if (r.sequenceDuration <= 0 && r.loops != 1) r.loops = 1;  // an empty pass cannot repeat
  // Run skips callbacks at or before `from`, so a range opening slightly below zero is needed to
  // include one at time 0. The next step opens at 0 and does not repeat it.
  Run(r, -2 * kEps, 0);  // what sits at time 0 happens at the start
}

void TweenPool::ReadStart(Record& r) {
  Transform* t = r.target.Get();
  if (!t) return;
  switch (r.kind) {
    case Kind::Move: r.startValue = t->position(); break;
    case Kind::LocalMove: r.startValue = t->localPosition; break;
    case Kind::Scale: r.startValue = t->localScale; break;
    case Kind::Rotate:
      r.startRotation = t->rotation();
      r.startValue = t->eulerAngles();
      break;
    case Kind::LocalRotate:
      r.startRotation = t->localRotation;
      r.startValue = t->localEulerAngles();
      break;
    case Kind::Sequence: break;
  }
}

void TweenPool::Apply(Record& r, double position) {
  Transform* t = r.target.Get();
  if (!t) return;
  double progress = 1;
  int loop = 0;
  if (r.duration > 0) {
    // For 0.5 s and 3 loops, position 0.7 is loop 1 with 0.2 s done, progress 0.4. At 1.5 the
    // floor gives loop 3, past the last one, so it becomes loop 2 at its full 0.5 s, progress 1,
    // rather than the start of a fourth pass.
    loop = static_cast<int>(std::floor(position / r.duration));
    double local = position - loop * r.duration;
    if (r.loops >= 0 && loop >= r.loops) {
      loop = std::max(0, r.loops - 1);
      local = r.duration;
    }
    progress = local / r.duration;
  } else if (r.loops > 0) {
    loop = r.loops - 1;
  }
  // Odd passes run backwards. Flipping before the easing makes the way back retrace the same
  // curve, and an even loop count finishes at progress 0.
  if (r.loopType == LoopType::Yoyo && loop % 2 == 1) progress = 1 - progress;
  const float e = Evaluate(r.ease, static_cast<float>(progress));
  const float increments = r.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
  const Vec3 delta = r.endValue - r.startValue;
  // With Incremental, loop 2 at e 0.5 gives the start plus 2.5 times delta, so each pass sets out
  // from where the one before ended.
  const Vec3 v = r.startValue + delta * (e + increments);
  switch (r.kind) {
    case Kind::Move: t->SetPosition(v); break;
    case Kind::LocalMove: t->localPosition = v; break;
    case Kind::Scale: t->localScale = v; break;
    case Kind::Rotate:
    case Kind::LocalRotate: {
      // Incremental loops only make sense for angles; the shortest turn repeats like Restart.
      const Quat q = r.rotateMode == RotateMode::Fast ? math::Slerp(r.startRotation, r.endRotation, e)
                                                       : math::Euler(v);
      if (r.kind == Kind::Rotate) t->SetRotation(q);
      else t->localRotation = q;
      break;
    }
    case Kind::Sequence: break;
  }
}

void TweenPool::AdvanceSequence(Record& r, double dt) {
  const double pass = r.sequenceDuration;
  double from = r.elapsed;
  double to = from + dt;
  // One frame can span several passes. With a 1.0 s pass, 0.9 elapsed and a 0.3 s frame, the first
  // run covers 0.9 to 1.0, and after the rewind the second covers the new pass from its start to
  // 0.2.
  for (int passes = 0; to >= pass - kEps && passes < kMaxPassesPerUpdate; ++passes) {
    if (!Run(r, from, pass)) return;
    ++r.loopsDone;
    if (r.loops >= 0 && r.loopsDone >= r.loops) {
      r.elapsed = pass;
      Finish(r);
      return;
    }
    Rewind(r);
    to = std::max(0.0, to - pass);
    from = -2 * kEps;
  }
  r.elapsed = to;
  Run(r, from, to);
}

bool TweenPool::Run(Record& r, double from, double to) {
  // Items cannot be added once the sequence started, so indexes stay valid through callbacks.
  for (std::size_t i = 0; i < r.items.size(); ++i) {
    Item& it = r.items[i];
    if (it.at > to + kEps) break;  // sorted by time
    if (it.child == kNone) {
      // The open lower end keeps a callback from running twice in a pass. If a frame sum stops at
      // 0.49999995, a callback at 0.5 runs now through the tolerance, and the next frame, opening
      // there, finds it already covered.
      if (it.at > from + kEps) {
        it.callback();
        if (r.killed) return false;
      }
      continue;
    }
    if (it.completed) continue;
    Record& c = *records_[it.child];
    if (c.generation != it.childGeneration || c.killed) continue;
    if (!c.target) {
      KillRecord(c, false);  // its object is gone; the sequence goes on without it
      continue;
    }
    const double full = FullDuration(c);
    const double local = std::clamp(to - it.at, 0.0, full);
    // Start values are read when the child is first reached and kept for later passes, so a
    // looping sequence replays the same motion.
    if (!c.started) {
      c.started = true;
      ReadStart(c);
    }
    c.elapsed = local;
    Apply(c, local);
    if (local >= full - kEps) {
      it.completed = true;
      if (c.onComplete) {
        c.onComplete();
        if (r.killed) return false;
      }
    }
  }
  return true;
}

void TweenPool::Rewind(Record& r) {
  // Backwards, so the earliest tween is applied last. If A moved x from 0 to 5 and B from 5 to 10,
  // B puts back 5 and then A puts back 0; forward order would leave x at 5.
  for (auto it = r.items.rbegin(); it != r.items.rend(); ++it) {
    it->completed = false;
    if (it->child == kNone) continue;
    Record& c = *records_[it->child];
    if (c.generation != it->childGeneration || c.killed || !c.started) continue;
    c.elapsed = 0;
    Apply(c, 0);
  }
}

void TweenPool::Finish(Record& r) {
  // Killed before the callback, so the handle already reads as gone inside OnComplete and a Kill
  // made there does nothing.
  KillRecord(r, false);
  if (r.onComplete) {
    // Moved out first: the callback may make tweens, and this slot is cleared after the update.
    std::function<void()> callback = std::move(r.onComplete);
    r.onComplete = nullptr;
    callback();
  }
}

void TweenPool::KillRecord(Record& r, bool complete) {
  if (r.killed) return;
  if (complete) {
    const double full = FullDuration(r);
    if (r.kind == Kind::Sequence) {
      if (!r.started) Begin(r);
      if (r.killed) return;
      r.loops = 1;
      // Plays what is left of the current pass in one go: remaining callbacks run and the tweens
      // go to their ends. Further loops are dropped.
      if (!Run(r, r.elapsed, r.sequenceDuration)) return;
    } else if (r.target) {
      if (!r.started) {
        r.started = true;
        ReadStart(r);
      }
      Apply(r, std::isfinite(full) ? full : r.duration);
    }
    Finish(r);
    return;
  }
  r.killed = true;
  anyKilled_ = true;
  if (r.kind == Kind::Sequence) {
    for (Item& it : r.items) {
      if (it.child == kNone) continue;
      Record& c = *records_[it.child];
      if (c.generation == it.childGeneration) KillRecord(c, false);
    }
  }
}

void TweenPool::Kill(const Tween& t, bool complete) {
  if (Record* r = Get(t)) {
    ++walking_;
    KillRecord(*r, complete);
    --walking_;
    if (walking_ == 0) Collect();
  }
}

int TweenPool::KillTarget(const Object* target, bool complete) {
  if (!target) return 0;
  const Object* alsoTarget = nullptr;
  // Tweens hold the transform, so a game object given as target has to match through its transform
  // too.
  if (auto* go = dynamic_cast<const GameObject*>(target)) alsoTarget = go->transform();
  int killed = 0;
  ++walking_;
  // By index and size at the start: a completion callback may make new tweens.
  const std::size_t count = records_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Record& r = *records_[i];
    if (r.generation == 0 || r.killed) continue;
    const Object* t = r.target.Get();
    const Object* l = r.hasLink ? ObjectRegistry::Resolve(r.link) : nullptr;
    const bool match = (t && (t == target || t == alsoTarget)) || (l && (l == target || l == alsoTarget));
    if (!match) continue;
    KillRecord(r, complete && r.parent == kNone);
    ++killed;
  }
  --walking_;
  if (walking_ == 0) Collect();
  return killed;
}

int TweenPool::KillAll(bool complete) {
  int killed = 0;
  ++walking_;
  const std::size_t end = active_.size();
  for (std::size_t i = 0; i < end; ++i) {
    Record& r = *records_[active_[i]];
    if (r.generation == 0 || r.killed || r.parent != kNone) continue;
    KillRecord(r, complete);
    ++killed;
  }
  --walking_;
  if (walking_ == 0) Collect();
  return killed;
}

void TweenPool::Collect() {
  if (!anyKilled_) return;
  anyKilled_ = false;
  // Must come before the resets below, which clear `killed`; an index left behind would be listed
  // twice once its slot is reused.
  std::erase_if(active_, [this](std::uint32_t i) { return records_[i]->killed; });
  for (std::size_t i = 0; i < records_.size(); ++i) {
    Record& r = *records_[i];
    if (r.generation == 0 || !r.killed) continue;
    // Reset in place: the item vector keeps its capacity for the next sequence in this slot.
    std::vector<Item> items = std::move(r.items);
    items.clear();
    r = Record{};
    r.items = std::move(items);
    free_.push_back(static_cast<std::uint32_t>(i));
  }
}

}  // namespace fw::tween
