// A scene: the objects it owns, in creation order. Live scenes run hooks; the template store uses a
// scene that is not live, so template objects never receive OnCreate or updates.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class GameObject;
class Transform;

class Scene {
 public:
  Scene(std::string name, int buildIndex, bool live);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLive() const { return live_; }

  // A new active object at the root (or under parent), with no components but its Transform.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  std::vector<GameObject*> GetRootObjects() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  GameObject* Find(std::string_view name) const;
  // An object by path of names from a root, "Canvas/WinPanel/Next".
  GameObject* FindPath(std::string_view path) const;

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  friend class SceneManager;
  friend struct CoreAccess;
  friend void DontDestroyOnLoad(GameObject*);
  GameObject* Adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> Release(GameObject* object);

  std::string name_;
  int buildIndex_;
  bool live_;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace fw
