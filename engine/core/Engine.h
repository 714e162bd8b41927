// The engine: owns the scenes, the clock, routines, timed calls, pending destroys and the services
// ("systems": physics, animation, audio, input, rendering...) and runs the one frame loop.
// Exactly one Engine exists at a time; Engine::Get() reaches it. Tearing it down destroys every
// object and resets the static state that registered for it, so each test starts clean.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/TimedCalls.h"
#include "engine/core/Trace.h"

namespace fw {

class Component;
class GameObject;
class Scene;
class SceneManager;

struct EngineConfig {
  bool headless = true;
  double frameStep = 1.0 / 60.0;  // headless frame time
  double fixedStep = 1.0 / 50.0;  // physics step
  int maxFixedStepsPerFrame = 8;
  std::uint64_t seed = 0;
  std::filesystem::path assetsDir;  // designer data; empty: the project's data/
  std::filesystem::path dataDir;    // saves, event logs, crash logs; empty: none (in memory)
};

// A service plugged into the frame loop. Each hook runs at its documented step of Engine::Step.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnFrameBegin() {}              // input sampling, SDK callbacks
  virtual void OnFixedStep(double /*dt*/) {}  // physics, trigger callbacks
  // Every frame after its fixed steps (none or several): how far game time has run past the last
  // step, as a fraction of a step (0 to 1), for showing bodies between their last two steps.
  virtual void OnFixedStepsDone(double /*fraction*/) {}
  virtual void OnAfterUpdate() {}             // animators (events, IK), tweens, particles, audio
  virtual void OnRender() {}                  // windowed drawing
  virtual void OnEndOfFrame() {}              // persistence commits
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnQuit() {}
  // Lower runs first within a step.
  virtual int Order() const { return 0; }
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static Engine* TryGet();

  // One frame with the configured fixed frame time (headless), or with the given real frame time.
  void Step();
  void Step(double realDeltaSeconds);
  void RunFrames(int frames);
  // Frames until this much game time has passed; stops early if the time scale is or becomes 0.
  void RunSeconds(double gameSeconds);

  void Pause(bool paused);
  // Calls every quit hook once (components, then systems: the prefs commit comes last).
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  TimeState& time() { return time_; }
  const EngineConfig& config() const { return config_; }
  RoutineScheduler& routines() { return routines_; }
  TimedCalls& timedCalls() { return timedCalls_; }
  SceneManager& scenes() { return *scenes_; }
  Trace& trace() { return trace_; }

  // Services.
  template <class T>
  T* GetSystem() const {
    auto it = systemIndex_.find(typeid(T));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T, class... A>
  T& AddSystem(A&&... args) {
    auto sys = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *sys;
    AddSystemErased(typeid(T), std::move(sys));
    return ref;
  }
  template <class T>
  T& GetOrAddSystem() {
    if (T* s = GetSystem<T>()) return *s;
    return AddSystem<T>();
  }

  // Static state of the game and engine modules that must not outlive an engine (singleton
  // instances, static events). Registered once per process; run when any engine is torn down.
  static void RegisterStaticReset(std::function<void()> reset);

  // Object lifecycle, used by GameObject, Component and the free functions below.
  void QueueDestroy(GameObject* object, double delay);
  void QueueDestroy(Component* component, double delay);
  void OnComponentEnabled(Component* c);
  void OnComponentDisabled(Component* c);
  void QueueStart(Component* c);
  std::uint64_t NextComponentSequence() { return ++componentSequence_; }
  void DestroyNow(GameObject* object);

  std::size_t updateCount() const;

 private:
  struct Hooked {
    std::uint64_t seq;
    Component* component;  // null once removed; compacted after the walk
  };
  struct HookList {
    std::vector<Hooked> items;
    std::vector<Hooked> pendingInserts;
    std::vector<Hooked> spareInserts;  // the other buffer of Flush
    int walking = 0;
    bool dirty = false;
    void Insert(Component* c);
    void Remove(Component* c);
    template <class F>
    void Walk(F&& f);
    void Flush();
  };
  struct PendingDestroy {
    Handle target;
    bool isObject;
    double due;
  };

  void AddSystemErased(std::type_index type, std::unique_ptr<EngineSystem> system);
  void SortSystems();
  void MergePendingSystems();
  void RunStarts();
  void ProcessDestroys();
  void DestroyComponentNow(Component* c);
  void Teardown();

  EngineConfig config_;
  Trace trace_;
  TimeState time_;
  double fixedAccumulator_ = 0;
  RoutineScheduler routines_;
  TimedCalls timedCalls_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<std::unique_ptr<EngineSystem>> pendingSystems_;  // added during a frame
  bool inFrame_ = false;
  std::unordered_map<std::type_index, EngineSystem*> systemIndex_;
  HookList updates_, lateUpdates_, fixedUpdates_;
  std::vector<Handle> startQueue_;
  std::vector<Handle> spareStartQueue_;  // the other buffer of RunStarts
  std::vector<PendingDestroy> destroys_;
  std::uint64_t componentSequence_ = 0;
  bool quitRequested_ = false;
  bool quitDone_ = false;
};

// Free functions in the style game code expects.
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
// Moves an object and its children into the scene that survives scene loads; an object with a
// parent leaves it first (keeping its place in the world), so its siblings stay in their scene.
void DontDestroyOnLoad(GameObject* object);
GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);

}  // namespace fw
