/*
 * Drives coroutines from a vector of entries. Start takes over the coroutine and resumes it at
 * once; at each wait the awaiter writes what it waits for into the promise, and Tick reads that
 * record to choose whom to resume. Stopping marks an entry dead, and Compact erases it later, once
 * no tick is walking the vector.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fw {

void Routine::promise_type::unhandled_exception() noexcept {
  try {
    // Rethrown to learn its type. The coroutine then reaches its final suspend, so the scheduler
    // and a waiting parent see an ordinary end.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

namespace detail {

void Suspend(Routine::promise_type& p, RoutineWait::Kind kind, double until) {
  p.wait.kind = kind;
  p.wait.until = until;
  Engine* e = Engine::TryGet();
  p.wait.suspendFrame = e ? e->time().frameCount : 0;
}

double GameTimeNow() {
  Engine* e = Engine::TryGet();
  return e ? e->time().time : 0.0;
}

double RealTimeNow() {
  Engine* e = Engine::TryGet();
  return e ? e->time().realtimeSinceStartup : 0.0;
}

}  // namespace detail

bool Routine::promise_type::ChildAwaiter::await_suspend(coro::coroutine_handle<promise_type> parent) {
  auto* owner = static_cast<Component*>(ObjectRegistry::Resolve(parent.promise().owner));
  Engine* e = Engine::TryGet();
  if (!owner || !e) {
    // The scheduler never took the child, so its frame is freed here; returning false lets the
    // parent carry on at once.
    if (child) child.destroy();
    return false;
  }
  // The child gets the parent's owner, so StopOwnedBy ends both.
  RoutineId id = e->routines().Start(Routine(child), owner);
  if (!e->routines().IsRunning(id)) return false;  // finished at once: carry on without waiting
  parent.promise().wait.child = id;
  detail::Suspend(parent.promise(), RoutineWait::Kind::Child);
  return true;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineId RoutineScheduler::Start(Routine routine, Component* owner) {
  Routine::HandleType h = routine.Release();
  // Ids start at 1, so 0 means nothing was started.
  if (!h) return 0;
  RoutineId id = nextId_++;
  h.promise().owner = owner ? owner->GetHandle() : Handle{};
  h.promise().id = id;
  entries_.push_back(Entry{id, h, owner});
  // Runs at once up to its first wait.
  Resume(entries_.size() - 1);
  if (ticking_ == 0) Compact();
  return id;
}

bool RoutineScheduler::Resume(std::size_t index) {
  Routine::HandleType h = entries_[index].handle;
  RoutineId id = entries_[index].id;
  // A routine can start another while it runs, so the outer id is put back afterwards.
  RoutineId outer = running_;
  running_ = id;
  h.promise().wait.kind = RoutineWait::Kind::None;
  h.resume();
  running_ = outer;
  // The vector may have grown during the resume; find the entry again by position.
  Entry& e = entries_[index];
  assert(e.id == id);
  if (h.done() || e.dead) {
    e.dead = true;
    h.destroy();
    e.handle = {};
    return false;
  }
  return true;
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& e : entries_) {
    if (e.id == id && !e.dead) {
      e.dead = true;
      // Destroying a coroutine that is not suspended is undefined, so the running one is only
      // marked and Resume destroys it.
      if (e.id != running_ && e.handle) {
        e.handle.destroy();
        e.handle = {};
      }
    }
  }
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
  for (auto& e : entries_) {
    if (e.owner == owner && !e.dead) {
      e.dead = true;
      // A routine stopping itself is destroyed once it suspends (see Resume).
      if (e.id != running_ && e.handle) {
        e.handle.destroy();
        e.handle = {};
      }
    }
  }
  // Resume finds its entry by position, so nothing is erased here while one is under way.
  if (ticking_ == 0 && running_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  for (const auto& e : entries_)
    if (e.id == id) return !e.dead;
  return false;
}

std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void RoutineScheduler::Tick(Phase phase, std::int64_t frame, double gameTime, double realTime) {
  ++ticking_;
  // Routines started during this walk are not looked at until the next tick.
  const std::size_t end = entries_.size();
  for (std::size_t i = 0; i < end; ++i) {
    if (entries_[i].dead) continue;
    // The record lives in the coroutine frame, so it stays put if the vector grows.
    const RoutineWait& w = entries_[i].handle.promise().wait;
    bool ready = false;
    if (phase == Phase::EndOfFrame) {
      ready = w.kind == RoutineWait::Kind::EndOfFrame;
    } else if (frame > w.suspendFrame) {
      // A wait begun in frame 10 is first looked at in frame 11.
      switch (w.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame: ready = true; break;
        // The tolerance absorbs rounding when summed frame times land just short of the target.
        case RoutineWait::Kind::GameSeconds: ready = gameTime + 1e-9 >= w.until; break;
        case RoutineWait::Kind::RealSeconds: ready = realTime + 1e-9 >= w.until; break;
        case RoutineWait::Kind::EndOfFrame: ready = false; break;
        case RoutineWait::Kind::Until: ready = !w.predicate || w.predicate(); break;
        case RoutineWait::Kind::Async: ready = !w.operation || w.operation->isDone(); break;
        case RoutineWait::Kind::Child: ready = !IsRunning(w.child); break;
      }
    }
    // A predicate may have stopped this routine, hence the second check of dead.
    if (ready && !entries_[i].dead) Resume(i);
  }
  --ticking_;
  if (ticking_ == 0) Compact();
}

void RoutineScheduler::Compact() {
  // A dead entry that still has a handle is a running routine Resume has yet to destroy.
  std::erase_if(entries_, [](const Entry& e) { return e.dead && !e.handle; });
}

void RoutineScheduler::Clear() {
  for (auto& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
  entries_.clear();
}

}  // namespace fw
