// Named scenes from the assets folder (scenes/<Name>.json, ordered by scenes/index.json), the active
// scene, the scene whose objects survive loads, and the template store. Loads replace the active
// scene at the end of the frame they are asked in; background loads read and parse the file on a
// worker thread, report progress, and build the scene on the main thread once parsed.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class Scene;
class GameObject;

// The handle of a background scene load.
class SceneLoadOperation : public AsyncOperation {
 public:
  bool isDone() const override { return done_.load(); }
  float progress() const override { return progress_.load(); }
  // When false, the load stops at 0.9 until set back to true.
  std::atomic<bool> allowSceneActivation{true};
  const std::string& error() const { return error_; }
  const std::string& sceneName() const { return sceneName_; }

 private:
  friend class SceneManager;
  std::atomic<bool> done_{false};
  std::atomic<float> progress_{0};
  std::atomic<bool> parsed_{false};
  // Main-thread stages after parsing: the scene's templates, loaded a few a frame, then the build.
  bool templatesListed_ = false;
  std::vector<std::string> templates_;
  std::size_t templatesLoaded_ = 0;
  std::string sceneName_;
  std::string error_;
  std::filesystem::path file_;
  Json document_;
  std::thread worker_;
};

struct LoadResult {
  bool ok = true;
  std::string error;
  static LoadResult Fail(std::string message) { return {false, std::move(message)}; }
};

class SceneManager {
 public:
  explicit SceneManager(std::filesystem::path assetsDir);
  ~SceneManager();

  Scene& active() { return *active_; }
  Scene& persistent() { return *persistent_; }
  Scene& templates() { return *templates_; }
  std::vector<Scene*> liveScenes();
  // An object of a live scene by path of names from a root ("UI Root/StartPanel/PlayButton"), else
  // the first by name; null when none.
  GameObject* FindObject(std::string_view pathOrName);

  // The scene list (scenes/index.json: {"scenes": ["Loading", "Battle"]}); index 0 is the first scene.
  const std::vector<std::string>& sceneNames() const { return sceneNames_; }
  std::optional<std::string> SceneNameAt(int index) const;
  int SceneIndexOf(const std::string& name) const;

  // Replaces the active scene with a freshly loaded one now (use at start-up or from tests).
  LoadResult LoadSceneNow(const std::string& name);
  // Loads a scene from a JSON document in memory into the active scene (tests, fixtures).
  LoadResult LoadSceneFromJson(const std::string& name, const Json& document, const std::string& fileLabel);
  // Game code: the switch happens at the end of this frame.
  void LoadScene(const std::string& name);
  void LoadScene(int index);
  // Progress runs through the load's real stages: reading the file (to 0.4, by bytes), parsing
  // (0.6), loading the templates it uses (to 0.9, a few per frame) and building the scene (1.0).
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
  // With deterministic loads (headless runs), the frame after a background load is asked for waits
  // for its file to be read and parsed, so the load ends on the same frame in every run; the
  // template and build stages still take their frames.
  void SetDeterministicLoads(bool value) { deterministicLoads_ = value; }
  // A background load is running (asked for and not yet done).
  bool IsLoading() const { return !asyncLoads_.empty(); }

  // Templates by path under templates/ (templates/mobs/goblin.json -> "mobs/goblin"), loaded once.
  GameObject* GetTemplate(const std::string& path, std::string* error = nullptr);
  // Registers an object made in code as a template under a path (tests).
  GameObject* CreateTemplate(const std::string& path);

  // A content error stops start-up: the last failure is kept for the app to report.
  const std::string& lastError() const { return lastError_; }

  // Engine hooks.
  void ProcessPendingLoads();
  void DestroyAll();

 private:
  LoadResult BuildScene(const std::string& name, const Json& document, const std::string& fileLabel);
  void ReplaceActive(std::unique_ptr<Scene> scene);

  std::filesystem::path assetsDir_;
  std::vector<std::string> sceneNames_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> templates_;
  std::unordered_map<std::string, GameObject*> templateIndex_;
  std::optional<std::string> pendingLoad_;
  std::vector<std::shared_ptr<SceneLoadOperation>> asyncLoads_;
  std::string lastError_;
  bool deterministicLoads_ = false;
};

}  // namespace fw
