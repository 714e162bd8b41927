// Resumable routines as C++20 coroutines:
//   Routine Blink() { co_await WaitForSeconds(0.5f); Hide(); co_await NextFrame(); Show(); }
// A routine is started by Component::StartRoutine, runs at once up to its first wait, and is then
// resumed by the engine's RoutineScheduler at the point of the frame its wait names: game-time,
// real-time, next-frame and wait-until waits after the per-frame updates, end-of-frame waits after
// rendering. A wait never ends in the same frame it began, except an end-of-frame wait.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include "engine/core/Compat.h"

#include "engine/core/Object.h"

namespace fw {

using RoutineId = std::uint64_t;
class Component;

// Something a routine can wait for: a scene load, a network request.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool isDone() const = 0;
  virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

struct RoutineWait {
  enum class Kind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until, Async, Child };
  Kind kind = Kind::None;
  double until = 0;
  std::int64_t suspendFrame = 0;
  std::function<bool()> predicate;
  std::shared_ptr<const AsyncOperation> operation;
  RoutineId child = 0;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Handle owner;  // the component that started it
    RoutineId id = 0;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    // Awaiting another routine runs it as a child and waits until it ends.
    struct ChildAwaiter {
      coro::coroutine_handle<promise_type> child;  // owned until the scheduler takes it
      bool await_ready() const noexcept { return false; }
      bool await_suspend(coro::coroutine_handle<promise_type> parent);
      void await_resume() const noexcept {}
    };
    ChildAwaiter await_transform(Routine&& child);
    template <class A>
    A&& await_transform(A&& awaitable) noexcept {
      return std::forward<A>(awaitable);
    }
  };
  using HandleType = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(HandleType h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  HandleType Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  HandleType handle_;
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
  return ChildAwaiter{child.Release()};
}

namespace detail {
void Suspend(Routine::promise_type& p, RoutineWait::Kind kind, double until = 0);
double GameTimeNow();
double RealTimeNow();
}  // namespace detail

// Base for the waits below: each sets the promise's wait record and suspends.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

struct NextFrame : WaitBase {
  void await_suspend(Routine::HandleType h) { detail::Suspend(h.promise(), RoutineWait::Kind::NextFrame); }
};
struct EndOfFrame : WaitBase {
  void await_suspend(Routine::HandleType h) { detail::Suspend(h.promise(), RoutineWait::Kind::EndOfFrame); }
};
// Seconds of game time: scaled by the global time scale, frozen at scale 0.
struct WaitForSeconds : WaitBase {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  void await_suspend(Routine::HandleType h) {
    detail::Suspend(h.promise(), RoutineWait::Kind::GameSeconds, detail::GameTimeNow() + seconds);
  }
};
// Seconds of real time: unaffected by the time scale.
struct WaitForSecondsRealtime : WaitBase {
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  double seconds;
  void await_suspend(Routine::HandleType h) {
    detail::Suspend(h.promise(), RoutineWait::Kind::RealSeconds, detail::RealTimeNow() + seconds);
  }
};
struct WaitUntil : WaitBase {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return false; }
  void await_suspend(Routine::HandleType h) {
    h.promise().wait.predicate = predicate;
    detail::Suspend(h.promise(), RoutineWait::Kind::Until);
  }
};
struct WaitWhile : WaitUntil {
  explicit WaitWhile(std::function<bool()> p) : WaitUntil([q = std::move(p)] { return !q(); }) {}
};
// Waits until an asynchronous operation reports done.
struct Await : WaitBase {
  explicit Await(std::shared_ptr<const AsyncOperation> op) : operation(std::move(op)) {}
  std::shared_ptr<const AsyncOperation> operation;
  bool await_ready() const { return !operation || operation->isDone(); }
  void await_suspend(Routine::HandleType h) {
    h.promise().wait.operation = operation;
    detail::Suspend(h.promise(), RoutineWait::Kind::Async);
  }
};

// Owns every running routine of an engine and resumes them at their frame phase.
class RoutineScheduler {
 public:
  enum class Phase { Update, EndOfFrame };

  ~RoutineScheduler();
  RoutineId Start(Routine routine, Component* owner);
  void Stop(RoutineId id);
  void StopOwnedBy(const Component* owner);
  bool IsRunning(RoutineId id) const;
  std::size_t Count() const;
  void Tick(Phase phase, std::int64_t frame, double gameTime, double realTime);
  void Clear();

 private:
  struct Entry {
    RoutineId id;
    Routine::HandleType handle;
    Component* owner;
    bool dead = false;
  };
  bool Resume(std::size_t index);
  void Compact();

  std::vector<Entry> entries_;
  RoutineId nextId_ = 1;
  RoutineId running_ = 0;
  int ticking_ = 0;
};

}  // namespace fw
