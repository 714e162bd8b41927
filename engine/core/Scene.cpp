/*
 * Owns a flat list of objects, while the parent links live in their transforms. Each object
 * remembers its index in the list: Adopt sets it, and Release uses it to take the object out and
 * hand ownership back without a search. The lookups walk the list from the front and return the
 * first match.
 */
#include "engine/core/Scene.h"

#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace fw {

Scene::Scene(std::string name, int buildIndex, bool live) : name_(std::move(name)), buildIndex_(buildIndex), live_(live) {}

Scene::~Scene() {
  // Children before parents is not needed: objects only hold raw links to each other, and the
  // engine has already run their destroy hooks.
  for (auto& go : objects_) go->transform()->children_.clear();
  objects_.clear();
}

GameObject* Scene::CreateObject(std::string objectName, GameObject* parent) {
  GameObject* go = Adopt(std::make_unique<GameObject>(std::move(objectName)));
  if (parent) go->transform()->SetParent(parent->transform(), false);
  return go;
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> object) {
  GameObject* go = object.get();
  go->scene_ = this;
  go->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(object));
  return go;
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
  assert(object->scene_ == this && object->sceneIndex_ < objects_.size() &&
         objects_[object->sceneIndex_].get() == object && "object does not belong to this scene");
  // Swap with the last object: removal stays O(1) when thousands of mobs die in one frame.
  std::size_t i = object->sceneIndex_;
  std::unique_ptr<GameObject> out = std::move(objects_[i]);
  // Releasing B from [A, B, C, D] leaves [A, D, C], so creation order is lost. The last object
  // needs no move; its slot is already empty.
  if (i + 1 != objects_.size()) {
    objects_[i] = std::move(objects_.back());
    objects_[i]->sceneIndex_ = i;
  }
  objects_.pop_back();
  out->scene_ = nullptr;
  return out;
}

// The result is a copy, so destroying objects during a walk does not shift it.
std::vector<GameObject*> Scene::GetRootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& go : objects_)
    if (!go->transform()->parent()) roots.push_back(go.get());
  return roots;
}

GameObject* Scene::Find(std::string_view objectName) const {
  for (const auto& go : objects_)
    if (go->name == objectName) return go.get();
  return nullptr;
}

GameObject* Scene::FindPath(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (const auto& go : objects_) {
    if (go->transform()->parent() || go->name != rootName) continue;
    if (slash == std::string_view::npos) return go.get();
    // "Canvas/WinPanel/Next" asks the root Canvas for "WinPanel/Next"; if that fails, the next
    // root named Canvas is tried.
    if (Transform* t = go->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

}  // namespace fw
