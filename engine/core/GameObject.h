// A scene object: name, layer, tag, active flag, its Transform and its components. Owned by its
// scene (or by the template store, for templates). Create with Scene::CreateObject or
// fw::CreateGameObject; remove with fw::Destroy.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class Component;
class Transform;
class Scene;
class ComponentType;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag;
  int layer = 0;

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and every parent, in a live scene.
  bool activeInHierarchy() const;
  void SetActive(bool value);

  template <class T>
  T* AddComponent();
  Component* AddComponent(const ComponentType& type);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // Depth-first, this object first; inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object, then each parent up to the root.
  template <class T>
  T* GetComponentInParent() const;

  Component* GetComponent(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the bindable method of that name on every component that has one (animation events,
  // messages). Returns how many components received it.
  int SendMessage(std::string_view method);

  // The first active object of that name in the live scenes.
  static GameObject* Find(std::string_view name);

  // Depth-first over this object and its children, components in order, until visit returns false
  // (GetComponentsInChildren without building the list).
  void VisitSubtree(bool includeInactive, const std::function<bool(Component*)>& visit) const;
  // Runs OnCreate/OnEnable (or OnDisable) over this subtree; used when a new hierarchy goes live.
  void PropagateActivationPublic(bool becameActive) { PropagateActivation(becameActive); }

 private:
  friend class Scene;
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend struct CoreAccess;

  // This object, then each parent, until visit returns false.
  void VisitParents(const std::function<bool(Component*)>& visit) const;
  Component* AttachComponent(std::unique_ptr<Component> component, const ComponentType& type);
  // Runs the hooks due when this subtree becomes active (OnCreate / OnEnable) or inactive.
  void PropagateActivation(bool becameActive);

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  std::size_t sceneIndex_ = 0;
  bool activeSelf_ = true;
};

}  // namespace fw

namespace fw {

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

template <class T>
T* GameObject::AddComponent() {
  return static_cast<T*>(AddComponent(ComponentType::Of<T>()));
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitSubtree(includeInactive, [&found](Component* c) {
    found = dynamic_cast<T*>(c);
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  VisitSubtree(includeInactive, [&out](Component* c) {
    if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    return true;
  });
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  T* found = nullptr;
  VisitParents([&found](Component* c) {
    found = dynamic_cast<T*>(c);
    return found == nullptr;
  });
  return found;
}

}  // namespace fw
