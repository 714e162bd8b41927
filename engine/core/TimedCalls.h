// Timed calls ("call this member after 2 s, then every 2 s"), serviced once per frame after the
// per-frame updates, in game time. A call never runs in the frame it was scheduled. A repeating call
// keeps its leftover time so its rhythm does not drift. Calls die with their component.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace fw {

class TimedCalls {
 public:
  void Schedule(Handle owner, std::string key, double due, double repeatRate, std::function<void()> call,
                std::int64_t frame);
  void Cancel(Handle owner, std::string_view key);  // empty key: every call of the owner
  bool IsPending(Handle owner, std::string_view key) const;
  void Tick(double now, std::int64_t frame);
  void Clear() { calls_.clear(); }
  std::size_t Count() const { return calls_.size(); }

 private:
  struct Call {
    Handle owner;
    std::string key;
    double due;
    double rate;  // < 0: once
    std::int64_t scheduledFrame;
    std::function<void()> fn;
    bool dead = false;
  };
  std::vector<Call> calls_;
  bool ticking_ = false;
};

}  // namespace fw
