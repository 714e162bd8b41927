// Multicast callback list used by every On... event of the game and by the ads reward list.
// Entries are (object, method) pairs: adding an equal pair twice holds two copies, removing drops one
// equal copy (or nothing), raising walks a snapshot so handlers may add or remove entries (themselves
// included) while it runs. Entries whose object was destroyed are skipped and pruned, so no event ever
// reaches a dead component. Registration is guarded by a mutex because one event (analytics init) is
// raised from a worker thread.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <mutex>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace fw {

template <class... Args>
class Event {
 public:
  Event() = default;
  Event(const Event& other) : entries_(other.Snapshot()) {}
  Event& operator=(const Event& other) {
    if (this != &other) {
      auto copy = other.Snapshot();
      std::lock_guard lock(mutex_);
      entries_ = std::move(copy);
    }
    return *this;
  }

  template <class T, class M>
  void Add(T* target, M method) {
    Entry e = MakeEntry(target, method);
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(e));
  }
  template <class T, class M>
  void Remove(T* target, M method) {
    RemoveKey(KeyOf(target, method));
  }
  template <class T, class M>
  bool Contains(T* target, M method) const {
    Key k = KeyOf(target, method);
    std::lock_guard lock(mutex_);
    for (const Entry& e : entries_)
      if (e.key == k) return true;
    return false;
  }

  // Free functions (or captureless lambdas converted to function pointers).
  void Add(void (*fn)(Args...)) { Add(static_cast<void*>(nullptr), fn); }
  void Remove(void (*fn)(Args...)) { Remove(static_cast<void*>(nullptr), fn); }

  void Invoke(Args... args) {
    std::vector<Entry> snapshot = Snapshot();
    bool sawDead = false;
    for (Entry& e : snapshot) {
      if (e.owner.generation != 0 && ObjectRegistry::Resolve(e.owner) == nullptr) {
        sawDead = true;
        continue;
      }
      e.call(args...);
    }
    if (sawDead) PruneDead();
  }
  void operator()(Args... args) { Invoke(args...); }

  int Count() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Entry& e : entries_)
      if (e.owner.generation == 0 || ObjectRegistry::Resolve(e.owner) != nullptr) ++n;
    return n;
  }
  bool HasSubscribers() const { return Count() > 0; }
  void Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

 private:
  struct Key {
    const void* target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    Handle owner;  // set when the target is an engine object, so dead targets are skipped
    std::function<void(Args...)> call;
  };

  template <class T, class M>
  static Key KeyOf(T* target, M method) {
    static_assert(sizeof(M) <= sizeof(Key::method), "method pointer too large for an event key");
    Key k;
    k.target = static_cast<const void*>(target);
    std::memcpy(k.method.data(), &method, sizeof(M));
    return k;
  }

  template <class T, class M>
  static Entry MakeEntry(T* target, M method) {
    Entry e;
    e.key = KeyOf(target, method);
    if constexpr (std::is_base_of_v<Object, T>) {
      if (target) e.owner = target->GetHandle();
    }
    if constexpr (std::is_member_function_pointer_v<M>) {
      e.call = [target, method](Args... args) { (target->*method)(args...); };
    } else {
      e.call = [method](Args... args) { method(args...); };
    }
    return e;
  }

  void RemoveKey(const Key& k) {
    std::lock_guard lock(mutex_);
    // The last equal copy goes, as multicast delegates do.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->key == k) {
        entries_.erase(std::next(it).base());
        return;
      }
    }
  }

  std::vector<Entry> Snapshot() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

  void PruneDead() {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [](const Entry& e) {
      return e.owner.generation != 0 && ObjectRegistry::Resolve(e.owner) == nullptr;
    });
  }

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace fw
