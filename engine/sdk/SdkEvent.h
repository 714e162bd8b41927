// The callback lists through which the SDK stand-ins report their events. They behave like the
// multicast events of the SDKs they stand in for: adding twice calls twice, a handler added or
// removed while the event is being raised takes effect from the next raise (the raise walks a
// snapshot). Not thread-safe: the ad SDKs raise them on the main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fw::sdk {

// Identifies one added handler; 0 is never handed out, so a zeroed id means "not subscribed".
using SubscriptionId = std::uint64_t;

template <typename... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;

  SubscriptionId Add(Handler handler) {
    SubscriptionId id = nextId_++;
    entries_.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
  }

  // Removing an id that is not (or no longer) subscribed does nothing.
  void Remove(SubscriptionId id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }

  void Clear() { entries_.clear(); }
  bool Empty() const { return entries_.empty(); }
  std::size_t Count() const { return entries_.size(); }

  // Called by the SDK. Handlers may add or remove handlers (even themselves); the snapshot keeps
  // every handler alive until its call returns.
  void Raise(const Args&... args) const {
    std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      if (*e.handler) (*e.handler)(args...);
    }
  }

 private:
  struct Entry {
    SubscriptionId id;
    std::shared_ptr<Handler> handler;
  };
  std::vector<Entry> entries_;
  SubscriptionId nextId_ = 1;
};

}  // namespace fw::sdk
