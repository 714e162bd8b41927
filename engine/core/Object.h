// Identity of engine objects (game objects and components) and the handles that refer to them.
// A handle is {slot index, generation}; the registry bumps a slot's generation when its object dies,
// so every Ref<T> to a destroyed object reads empty from then on, even after the slot is reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <string>

namespace fw {

struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is never a live generation: a zeroed handle is null
  bool operator==(const Handle&) const = default;
};

class Object;

// Process-wide on purpose: handles from an engine that was torn down must stay dead in the next one.
class ObjectRegistry {
 public:
  static Handle Register(Object* object);
  static void Unregister(Handle handle);
  static Object* Resolve(Handle handle) noexcept;
  static std::size_t LiveCount();
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle GetHandle() const { return handle_; }
  // True from Destroy() until the object is freed at the end of the frame.
  bool IsDestroying() const { return destroying_; }

 protected:
  friend class Engine;
  friend class GameObject;
  bool destroying_ = false;

 private:
  Handle handle_;
};

// A reference to a scene object that reads empty once the object is destroyed.
// T is GameObject or a Component type.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : handle_(object ? object->GetHandle() : Handle{}) {}  // NOLINT: implicit by design
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  T* Get() const noexcept { return static_cast<T*>(ObjectRegistry::Resolve(handle_)); }
  T* operator->() const noexcept { return Get(); }
  T& operator*() const noexcept { return *Get(); }
  explicit operator bool() const noexcept { return Get() != nullptr; }
  operator T*() const noexcept { return Get(); }  // NOLINT: reads like the pointer it replaces

  Handle GetHandle() const { return handle_; }
  void Reset() { handle_ = {}; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  Handle handle_;
};

}  // namespace fw
