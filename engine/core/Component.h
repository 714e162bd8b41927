// Base class of every behaviour attached to a GameObject, with the lifecycle hooks the engine calls.
// Hook order for one component: OnCreate (the first time its object is active in a live scene),
// OnEnable, OnStart (before its first frame), then per frame OnFixedUpdate / OnUpdate / OnLateUpdate;
// OnDisable when it or its object is switched off; OnDestroy when it goes (only if OnCreate ran).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace fw {

class GameObject;
class Transform;
class Collider;
class ComponentType;
class Scene;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const ComponentType& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled and its object active in the hierarchy of a live scene.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Resumable routines, owned by this component's object: they stop when it is deactivated or
  // destroyed. The routine runs at once up to its first wait.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Timed calls in game time (the time scale applies). Named calls resolve a bindable method of
  // this component's type; keyed calls run any callable. Cancelled with CancelInvoke(key).
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float rate);
  void InvokeCall(std::string_view key, float delay, std::function<void()> call);
  void CancelInvoke(std::string_view key);
  void CancelInvoke();
  bool IsInvoking(std::string_view key) const;
  bool IsInvoking() const;

  // Lifecycle hooks.
  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnAnimatorIK(int /*layer*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}

  // What is wrong with this component's designer data, or "" when nothing is. The scene loader asks
  // once the load has resolved every reference; an answer fails the load. It starts with the path of
  // the field below the component ("bonusSpawners/0: ..."), which the loader appends to the
  // component's JSON path. Data made in code is not asked: code that builds it owns its checks.
  virtual std::string ContentProblem() const { return {}; }

  bool created() const { return created_; }
  bool started() const { return started_; }
  std::uint64_t sequence() const { return sequence_; }

 private:
  friend class GameObject;
  friend class Engine;
  friend struct CoreAccess;
  GameObject* gameObject_ = nullptr;
  const ComponentType* type_ = nullptr;
  std::uint64_t sequence_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableHookRan_ = false;  // OnEnable ran and OnDisable has not yet
};

}  // namespace fw

// The template members above need GameObject; it defines them.
#include "engine/core/GameObject.h"
