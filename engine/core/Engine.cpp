#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace fw {
namespace {

Engine* gCurrent = nullptr;

std::vector<std::function<void()>>& StaticResets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  assert(gCurrent == nullptr && "only one Engine may exist at a time");
  gCurrent = this;
  time_.fixedDeltaTime = config_.fixedStep;
  Random::Seed(config_.seed);
  if (config_.assetsDir.empty()) config_.assetsDir = std::filesystem::path(FW_SOURCE_DIR) / "data";
  Resources::SetRoot(config_.assetsDir);
  scenes_ = std::make_unique<SceneManager>(config_.assetsDir);
  // On the fixed clock a background load must end on the same frame every run.
  scenes_->SetDeterministicLoads(config_.headless);
}

Engine::~Engine() {
  Teardown();
  gCurrent = nullptr;
}

void Engine::Teardown() {
  scenes_->DestroyAll();
  routines_.Clear();
  timedCalls_.Clear();
  // Systems go in reverse order of addition, after every component is gone.
  MergePendingSystems();
  while (!systems_.empty()) systems_.pop_back();
  systemIndex_.clear();
  scenes_.reset();
  for (auto& reset : StaticResets()) reset();
  Resources::ClearCache();
}

Engine& Engine::Get() {
  assert(gCurrent && "no Engine exists");
  return *gCurrent;
}

Engine* Engine::TryGet() { return gCurrent; }

void Engine::RegisterStaticReset(std::function<void()> reset) { StaticResets().push_back(std::move(reset)); }

void Engine::AddSystemErased(std::type_index type, std::unique_ptr<EngineSystem> system) {
  systemIndex_[type] = system.get();
  // A system made during a frame (lazily, by a component) joins the walk at the next frame: sorting
  // the list while a step walks it would run some systems twice.
  if (inFrame_) {
    pendingSystems_.push_back(std::move(system));
    return;
  }
  systems_.push_back(std::move(system));
  SortSystems();
}

void Engine::SortSystems() {
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

void Engine::MergePendingSystems() {
  if (pendingSystems_.empty()) return;
  for (auto& s : pendingSystems_) systems_.push_back(std::move(s));
  pendingSystems_.clear();
  SortSystems();
}

std::size_t Engine::updateCount() const { return updates_.items.size(); }

// ---------------------------------------------------------------------------------------------
// The frame. Every step's position matters; the reasons are next to them.

void Engine::Step() { Step(config_.frameStep); }

void Engine::Step(double realDelta) {
  if (realDelta < 0 || !std::isfinite(realDelta)) realDelta = 0;
  MergePendingSystems();
  inFrame_ = true;
  // 1. Clock. Game time is scaled; unscaled and real time always advance.
  time_.frameCount += 1;
  time_.unscaledDeltaTime = realDelta;
  time_.deltaTime = realDelta * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += realDelta;
  time_.realtimeSinceStartup += realDelta;

  // 2. Input and SDK callbacks first, so this frame's updates see this frame's touches.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameBegin();

  // 3. Fixed steps on game time: physics moves bodies and reports trigger entries before updates.
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime && steps < config_.maxFixedStepsPerFrame) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    fixedUpdates_.Walk([](Component* c) { c->OnFixedUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
    ++steps;
  }
  if (steps == config_.maxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, time_.fixedDeltaTime);
  {
    const double fraction = time_.fixedDeltaTime > 0 ? std::clamp(fixedAccumulator_ / time_.fixedDeltaTime, 0.0, 1.0) : 0.0;
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStepsDone(fraction);
  }

  // 4. OnStart for components enabled since the last frame, before any of them updates.
  RunStarts();

  // 5. Per-frame updates, in component creation order. Components enabled during the walk wait
  //    for their OnStart next frame.
  updates_.Walk([](Component* c) { c->OnUpdate(); });

  // 6. Routines and timed calls that are due (after updates, as game code expects).
  routines_.Tick(RoutineScheduler::Phase::Update, time_.frameCount, time_.time, time_.realtimeSinceStartup);
  timedCalls_.Tick(time_.time, time_.frameCount);

  // 7. Animators (their events call game code), tweens, particles, audio.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAfterUpdate();

  // 8. After-update hooks see every position of this frame (cameras, labels that follow).
  lateUpdates_.Walk([](Component* c) { c->OnLateUpdate(); });

  // 9. Drawing (windowed only).
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender();

  // 10. End-of-frame routines: after drawing, before objects go away.
  routines_.Tick(RoutineScheduler::Phase::EndOfFrame, time_.frameCount, time_.time, time_.realtimeSinceStartup);

  // 11. Destroys last, so nothing above met a half-destroyed object; then a requested scene switch.
  ProcessDestroys();
  scenes_->ProcessPendingLoads();
  ProcessDestroys();

  // 12. Commit this frame's changes (preferences) once everything that could change them ran.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnEndOfFrame();
  trace_.Flush();
  inFrame_ = false;
  MergePendingSystems();
}

void Engine::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

void Engine::RunSeconds(double gameSeconds) {
  const double end = time_.time + gameSeconds - 1e-9;
  // Stops early when game time freezes (a hint panel setting the time scale to 0), rather than
  // stepping forever.
  while (time_.time < end && time_.timeScale > 0) Step();
}

void Engine::Pause(bool paused) {
  if (!inFrame_) MergePendingSystems();
  std::vector<Component*> all;
  for (Scene* scene : scenes_->liveScenes())
    for (const auto& go : scene->objects())
      if (go->activeInHierarchy())
        for (const auto& c : go->components()) all.push_back(c.get());
  std::vector<Handle> handles;
  for (Component* c : all) handles.push_back(c->GetHandle());
  for (Handle h : handles)
    if (auto* c = static_cast<Component*>(ObjectRegistry::Resolve(h)); c && c->enabled()) c->OnApplicationPause(paused);
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnPause(paused);
}

void Engine::Quit() {
  if (quitDone_) return;
  if (!inFrame_) MergePendingSystems();
  quitDone_ = true;
  std::vector<Handle> handles;
  for (Scene* scene : scenes_->liveScenes())
    for (const auto& go : scene->objects())
      if (go->activeInHierarchy())
        for (const auto& c : go->components()) handles.push_back(c->GetHandle());
  for (Handle h : handles)
    if (auto* c = static_cast<Component*>(ObjectRegistry::Resolve(h)); c && c->enabled()) c->OnApplicationQuit();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnQuit();
}

// ---------------------------------------------------------------------------------------------
// Hook lists.

void Engine::HookList::Insert(Component* c) {
  Hooked h{c->sequence(), c};
  if (items.empty() || items.back().seq < h.seq) {
    items.push_back(h);  // safe during a walk: the walk stops at the old end
    return;
  }
  if (walking > 0) {
    pendingInserts.push_back(h);
    return;
  }
  auto it =
      std::lower_bound(items.begin(), items.end(), h.seq, [](const Hooked& a, std::uint64_t s) { return a.seq < s; });
  if (it != items.end() && it->seq == h.seq) {
    it->component = c;
  } else {
    items.insert(it, h);
  }
}

void Engine::HookList::Remove(Component* c) {
  auto it = std::lower_bound(items.begin(), items.end(), c->sequence(),
                             [](const Hooked& a, std::uint64_t s) { return a.seq < s; });
  if (it != items.end() && it->component == c) {
    it->component = nullptr;
    dirty = true;
  }
  std::erase_if(pendingInserts, [c](const Hooked& h) { return h.component == c; });
}

template <class F>
void Engine::HookList::Walk(F&& f) {
  ++walking;
  const std::size_t end = items.size();
  for (std::size_t i = 0; i < end; ++i) {
    Component* c = items[i].component;
    if (c) f(c);
  }
  --walking;
  if (walking == 0) Flush();
}

void Engine::HookList::Flush() {
  if (dirty) {
    std::erase_if(items, [](const Hooked& h) { return h.component == nullptr; });
    dirty = false;
  }
  if (!pendingInserts.empty()) {
    // Inserting may queue more; the two buffers take turns so that neither is given up.
    std::vector<Hooked> pending = std::move(pendingInserts);
    pendingInserts = std::move(spareInserts);
    pendingInserts.clear();
    for (const Hooked& h : pending) Insert(h.component);
    pending.clear();
    spareInserts = std::move(pending);
  }
}

void Engine::OnComponentEnabled(Component* c) {
  if (!c->started()) {
    QueueStart(c);
    return;
  }
  const ComponentType& t = c->type();
  if (t.hasUpdate) updates_.Insert(c);
  if (t.hasLateUpdate) lateUpdates_.Insert(c);
  if (t.hasFixedUpdate) fixedUpdates_.Insert(c);
}

void Engine::OnComponentDisabled(Component* c) {
  const ComponentType& t = c->type();
  if (t.hasUpdate) updates_.Remove(c);
  if (t.hasLateUpdate) lateUpdates_.Remove(c);
  if (t.hasFixedUpdate) fixedUpdates_.Remove(c);
}

void Engine::QueueStart(Component* c) {
  if (c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.push_back(c->GetHandle());
}

void Engine::RunStarts() {
  // Components created inside an OnStart are started in the same pass.
  while (!startQueue_.empty()) {
    // The two buffers take turns so that neither is given up (no allocation once grown).
    std::vector<Handle> batch = std::move(startQueue_);
    startQueue_ = std::move(spareStartQueue_);
    startQueue_.clear();
    for (Handle h : batch) {
      auto* c = static_cast<Component*>(ObjectRegistry::Resolve(h));
      if (!c) continue;
      c->startQueued_ = false;
      if (c->started() || !c->isActiveAndEnabled() || c->IsDestroying()) continue;
      c->started_ = true;
      c->OnStart();
      if (c->enableHookRan_ && c->isActiveAndEnabled()) OnComponentEnabled(c);
    }
    batch.clear();
    spareStartQueue_ = std::move(batch);
  }
}

// ---------------------------------------------------------------------------------------------
// Destruction.

void Engine::QueueDestroy(GameObject* object, double delay) {
  if (!object) return;
  double due = delay > 0 ? time_.time + delay : -std::numeric_limits<double>::infinity();
  destroys_.push_back({object->GetHandle(), true, due});
}

void Engine::QueueDestroy(Component* component, double delay) {
  if (!component) return;
  if (component == component->gameObject()->transform()) {
    Log::Error("Destroy: a Transform cannot be destroyed on its own; destroy its object");
    return;
  }
  double due = delay > 0 ? time_.time + delay : -std::numeric_limits<double>::infinity();
  destroys_.push_back({component->GetHandle(), false, due});
}

void Engine::ProcessDestroys() {
  // OnDestroy hooks may destroy more objects; those due now go in the same pass.
  for (int pass = 0; pass < 16; ++pass) {
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (const auto& d : destroys_) (d.due <= time_.time ? due : later).push_back(d);
    if (due.empty()) return;
    destroys_ = std::move(later);
    for (const auto& d : due) {
      Object* o = ObjectRegistry::Resolve(d.target);
      if (!o) continue;
      if (d.isObject) DestroyNow(static_cast<GameObject*>(o));
      else DestroyComponentNow(static_cast<Component*>(o));
    }
  }
}

void Engine::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject();
  if (c->enableHookRan_) {
    c->enableHookRan_ = false;
    c->OnDisable();
  }
  OnComponentDisabled(c);
  routines_.StopOwnedBy(c);
  c->destroying_ = true;
  if (c->created()) c->OnDestroy();
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

void Engine::DestroyNow(GameObject* object) {
  if (!object || object->destroying_) return;
  Scene* scene = object->scene();
  // Switch the subtree off first: OnDisable for everything enabled, routines stop.
  if (object->activeInHierarchy()) object->PropagateActivation(false);

  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    subtree.push_back(go);
    for (Transform* c : go->transform()->children()) stack.push_back(c->gameObject());
  }
  for (GameObject* go : subtree) go->destroying_ = true;
  // Children's OnDestroy before their parents'.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* go = *it;
    for (auto& c : go->components_) {
      OnComponentDisabled(c.get());
      routines_.StopOwnedBy(c.get());
      c->destroying_ = true;
    }
    for (std::size_t i = go->components_.size(); i-- > 0;) {
      Component* c = go->components_[i].get();
      if (c->created()) c->OnDestroy();
    }
  }
  if (Transform* p = object->transform()->parent()) std::erase(p->children_, object->transform());
  object->transform()->parent_ = nullptr;
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* go = *it;
    go->transform()->children_.clear();
    if (go->scene()) go->scene()->Release(go).reset();
  }
  (void)scene;
}

void Destroy(GameObject* object, float delay) {
  if (Engine* e = Engine::TryGet()) e->QueueDestroy(object, delay);
}

void Destroy(Component* component, float delay) {
  if (Engine* e = Engine::TryGet()) e->QueueDestroy(component, delay);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  Scene& persistent = Engine::Get().scenes().persistent();
  if (object->scene() == &persistent) return;
  // Only this object and its children survive: a flagged service that sits in a group of the
  // scene's services must not carry its siblings (and their parent) along, or every later load of
  // the scene would add another set of them.
  if (object->transform()->parent()) object->transform()->SetParent(nullptr, true);
  std::vector<GameObject*> subtree{object};
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (Transform* c : subtree[i]->transform()->children()) subtree.push_back(c->gameObject());
  for (GameObject* o : subtree) persistent.Adopt(o->scene()->Release(o));
}

GameObject* CreateGameObject(std::string name, GameObject* parent) {
  Scene& scene = parent && parent->scene() ? *parent->scene() : Engine::Get().scenes().active();
  return scene.CreateObject(std::move(name), parent);
}

}  // namespace fw
