#include "engine/core/TimedCalls.h"

#include <algorithm>

namespace fw {

void TimedCalls::Schedule(Handle owner, std::string key, double due, double repeatRate, std::function<void()> call,
                          std::int64_t frame) {
  calls_.push_back(Call{owner, std::move(key), due, repeatRate, frame, std::move(call)});
}

void TimedCalls::Cancel(Handle owner, std::string_view key) {
  for (auto& c : calls_)
    if (c.owner == owner && (key.empty() || c.key == key)) c.dead = true;
}

bool TimedCalls::IsPending(Handle owner, std::string_view key) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.dead && c.owner == owner && (key.empty() || c.key == key) && ObjectRegistry::Resolve(owner);
  });
}

void TimedCalls::Tick(double now, std::int64_t frame) {
  ticking_ = true;
  // Calls scheduled by the calls below are appended and looked at next frame.
  const std::size_t end = calls_.size();
  for (std::size_t i = 0; i < end; ++i) {
    if (calls_[i].dead) continue;
    if (!ObjectRegistry::Resolve(calls_[i].owner)) {
      calls_[i].dead = true;
      continue;
    }
    if (calls_[i].scheduledFrame >= frame || now + 1e-9 < calls_[i].due) continue;
    std::function<void()> fn = calls_[i].fn;  // the vector may grow during the call
    if (calls_[i].rate >= 0) {
      // Keep the leftover time so a repeating call does not drift.
      calls_[i].due += std::max(calls_[i].rate, 1e-6);
    } else {
      calls_[i].dead = true;
    }
    fn();
  }
  ticking_ = false;
  std::erase_if(calls_, [](const Call& c) { return c.dead; });
}

}  // namespace fw
