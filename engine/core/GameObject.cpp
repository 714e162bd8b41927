/*
 * Builds game objects around their Transform, runs component lifecycle hooks as activation
 * changes, and searches the hierarchy. Both ways into the hooks, adding a component to an active
 * object and activating a subtree, share the created_ and enableHookRan_ flags, which keep a hook
 * from running twice for one change. Activation depends on the live scene and on every parent, so
 * it is recomputed on demand by climbing the Transform links. Hooks may change the object while it
 * is being walked, which is why state is read again after each one.
 */
#include "engine/core/GameObject.h"

#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace fw {

// The Transform goes through AttachComponent directly because AddComponent refuses that type. No
// hook runs here; its hooks come with the first activation in a live scene.
GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  AttachComponent(std::move(t), ComponentType::Of<Transform>());
}

GameObject::~GameObject() {
  // Components go in reverse order of addition; the Transform, added first, goes last.
  while (!components_.empty()) components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
  if (!scene_ || !scene_->isLive()) return false;
  for (const GameObject* go = this; go; go = go->transform_->parent() ? go->transform_->parent()->gameObject() : nullptr) {
    if (!go->activeSelf_) return false;
  }
  return true;
}

// Compares the state in the hierarchy before and after the change. Switching on a child of an
// inactive parent therefore only stores the flag, and its hooks wait until the parent's activation
// reaches it.
void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  const bool was = activeInHierarchy();
  activeSelf_ = value;
  const bool now = activeInHierarchy();
  if (was != now) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool becameActive) {
  Engine* engine = Engine::TryGet();
  // Components may be added by the hooks below; walk by index up to the count seen now plus any
  // added during the walk, which get their hooks from AddComponent itself.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    // The raw pointer stays good if a hook grows components_, since only the owning pointers move.
    Component* c = components_[i].get();
    if (c->IsDestroying()) continue;
    if (becameActive) {
      if (!activeInHierarchy()) return;  // a hook switched us off again
      if (!c->created_) {
        // Set before the call, so a hook that toggles this object again does not create the
        // component twice.
        c->created_ = true;
        c->OnCreate();
      }
      // OnCreate may have disabled the component or switched the object off, so both are checked
      // again.
      if (c->enabled_ && !c->enableHookRan_ && activeInHierarchy()) {
        c->enableHookRan_ = true;
        c->OnEnable();
        if (engine) engine->OnComponentEnabled(c);
      }
    } else if (c->enableHookRan_) {
      c->enableHookRan_ = false;
      c->OnDisable();
      if (engine) engine->OnComponentDisabled(c);
    }
    // Runs for disabled components too, whose routines would otherwise outlive the deactivation.
    if (!becameActive && engine) engine->routines().StopOwnedBy(c);
  }
  // Children whose own flag is off do not change state.
  std::vector<Transform*> kids = transform_->children();
  // Walks a copy, because hooks may reparent or add children and so change the original list.
  for (Transform* child : kids) {
    GameObject* go = child->gameObject();
    if (go->activeSelf_) go->PropagateActivation(becameActive);
  }
}

// Fills in the owner and type before any hook can run, and runs none itself. Without an engine the
// sequence number keeps its default.
Component* GameObject::AttachComponent(std::unique_ptr<Component> component, const ComponentType& type) {
  Component* c = component.get();
  c->gameObject_ = this;
  c->type_ = &type;
  if (Engine* engine = Engine::TryGet()) c->sequence_ = engine->NextComponentSequence();
  components_.push_back(std::move(component));
  return c;
}

// On an active object the hooks have already run when this returns; otherwise PropagateActivation
// runs them later. Returns null when the type has no create function.
Component* GameObject::AddComponent(const ComponentType& type) {
  if (!type.create) {
    Log::Error("AddComponent: component type " + type.name + " cannot be created");
    return nullptr;
  }
  if (&type == &ComponentType::Of<Transform>()) {
    Log::Error("AddComponent: an object has exactly one Transform");
    return transform_;
  }
  Component* c = AttachComponent(type.create(), type);
  if (activeInHierarchy()) {
    c->created_ = true;
    c->OnCreate();
    // OnCreate may have deactivated the object, disabled the component or destroyed it, and
    // OnEnable must not follow in those cases.
    if (c->enabled_ && activeInHierarchy() && !c->IsDestroying()) {
      c->enableHookRan_ = true;
      c->OnEnable();
      if (Engine* engine = Engine::TryGet()) engine->OnComponentEnabled(c);
    }
  }
  return c;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (c->IsDestroying()) continue;
    // Climbing the base types lets the name of a base type find a derived component.
    for (const ComponentType* t = c->type_; t; t = t->base) {
      if (t->name == typeName) return c.get();
    }
  }
  return nullptr;
}

int GameObject::SendMessage(std::string_view method) {
  int received = 0;
  // The list is copied first so that a called method may add components; those added do not
  // receive this message.
  std::vector<Component*> targets;
  for (const auto& c : components_) targets.push_back(c.get());
  for (Component* c : targets) {
    if (c->type_->FindMethod(method) && c->type_->Call(*c, method)) ++received;
  }
  return received;
}

void GameObject::VisitSubtree(bool includeInactive, const std::function<bool(Component*)>& visit) const {
  if (!includeInactive && !activeInHierarchy()) return;
  // One stack for every walk, so that walking allocates nothing once it has grown: a walk started
  // from inside `visit` works above the outer walk's part and leaves it as it was.
  thread_local std::vector<const GameObject*> stack;
  const std::size_t base = stack.size();
  stack.push_back(this);
  while (stack.size() > base) {
    const GameObject* go = stack.back();
    stack.pop_back();
    if (!includeInactive && !go->activeInHierarchy()) continue;
    for (const auto& c : go->components_) {
      if (c->IsDestroying()) continue;
      if (!visit(c.get())) {
        // Drops only this walk's pending objects, leaving those of an outer walk in place.
        stack.resize(base);
        return;
      }
    }
    const auto& kids = go->transform_->children();
    // Pushed in reverse so the first child is popped first: with children A and B, all of A's
    // subtree is visited before B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
}

// Unlike VisitSubtree, this pays no attention to the active state.
void GameObject::VisitParents(const std::function<bool(Component*)>& visit) const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    for (const auto& c : t->gameObject()->components_) {
      if (c->IsDestroying()) continue;
      if (!visit(c.get())) return;
    }
  }
}

// Scans scene by scene in the order of each scene's object list, not by hierarchy, so with
// duplicate names the earliest active one wins. Returns null when there is no engine.
GameObject* GameObject::Find(std::string_view objectName) {
  Engine* engine = Engine::TryGet();
  if (!engine) return nullptr;
  for (Scene* scene : engine->scenes().liveScenes()) {
    for (const auto& go : scene->objects()) {
      if (go->name == objectName && go->activeInHierarchy()) return go.get();
    }
  }
  return nullptr;
}

}  // namespace fw
