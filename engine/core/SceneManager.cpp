/*
 * Loads scenes and templates from JSON and swaps the running scene. It owns three scenes: the
 * active one, a persistent one that scene changes leave alone, and one that is not live, for
 * templates. LoadScene only records a request and LoadSceneAsync starts a worker that reads and
 * parses; ProcessPendingLoads carries both on. A load that gets that far ends in BuildScene, which
 * replaces the active scene only once the new one has been built without error.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "engine/core/CoreAccess.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/reflect/Instantiate.h"
#include "engine/reflect/SceneLoader.h"

namespace fw {

SceneManager::SceneManager(std::filesystem::path assetsDir)
    : assetsDir_(std::move(assetsDir)),
      active_(std::make_unique<Scene>("Untitled", -1, true)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1, true)),
      templates_(std::make_unique<Scene>("Templates", -1, false)) {
  std::filesystem::path index = assetsDir_ / "scenes" / "index.json";
  std::error_code ec;
  if (std::filesystem::exists(index, ec)) {
    Json doc;
    LoadResult r = SceneLoader::ReadJson(index, &doc);
    if (!r.ok) {
      lastError_ = r.error;
      Log::Error(r.error);
    } else if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
      lastError_ = index.string() + ": /: expected {\"scenes\": [names...]}";
      Log::Error(lastError_);
    } else {
      for (const auto& n : doc["scenes"]) {
        // Entries that are not strings are skipped and later ones move up: ["A", 3, "B"] gives B
        // index 1.
        if (n.is_string()) sceneNames_.push_back(n.get<std::string>());
      }
    }
  }
}

SceneManager::~SceneManager() {
  // Destroying a joinable std::thread ends the program, and the worker writes into its operation,
  // so both need the join first.
  for (auto& op : asyncLoads_)
    if (op->worker_.joinable()) op->worker_.join();
}

std::vector<Scene*> SceneManager::liveScenes() { return {active_.get(), persistent_.get()}; }

GameObject* SceneManager::FindObject(std::string_view pathOrName) {
  if (pathOrName.empty()) return nullptr;
  for (Scene* scene : liveScenes())
    if (GameObject* go = scene->FindPath(pathOrName)) return go;
  // Paths are tried in both scenes before plain names, so a root object in the persistent scene
  // wins over a nested one of that name in the active scene.
  for (Scene* scene : liveScenes())
    if (GameObject* go = scene->Find(pathOrName)) return go;
  return nullptr;
}

std::optional<std::string> SceneManager::SceneNameAt(int index) const {
  if (index < 0 || index >= static_cast<int>(sceneNames_.size())) return std::nullopt;
  return sceneNames_[static_cast<std::size_t>(index)];
}

int SceneManager::SceneIndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < sceneNames_.size(); ++i)
    if (sceneNames_[i] == name) return static_cast<int>(i);
  return -1;
}

LoadResult SceneManager::LoadSceneNow(const std::string& name) {
  std::filesystem::path file = assetsDir_ / "scenes" / (name + ".json");
  if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    return LoadResult::Fail("scene name \"" + name + "\" is not a plain name");
  }
  Json doc;
  LoadResult r = SceneLoader::ReadJson(file, &doc);
  if (!r.ok) {
    lastError_ = r.error;
    return r;
  }
  return BuildScene(name, doc, file.string());
}

LoadResult SceneManager::LoadSceneFromJson(const std::string& name, const Json& document,
                                           const std::string& fileLabel) {
  return BuildScene(name, document, fileLabel);
}

LoadResult SceneManager::BuildScene(const std::string& name, const Json& document, const std::string& fileLabel) {
  if (!document.is_object() || !document.contains("objects")) {
    lastError_ = fileLabel + ": /: expected a scene {\"objects\": [...]}";
    return LoadResult::Fail(lastError_);
  }
  // A misspelt key fails the load instead of being ignored. The value of "name" is accepted but
  // not used: the scene takes the name argument.
  for (const auto& [key, value] : document.items()) {
    if (key != "objects" && key != "name") {
      lastError_ = fileLabel + ": /" + key + ": unknown key of a scene (expected objects)";
      return LoadResult::Fail(lastError_);
    }
  }
  // Built apart from the active scene, so on failure it is simply dropped and the old scene runs
  // on.
  auto scene = std::make_unique<Scene>(name, SceneIndexOf(name), true);
  std::vector<GameObject*> roots;
  LoadResult r;
  {
    // Objects are built switched off; references are checked before the old scene goes.
    r = SceneLoader::Load(*scene, document["objects"], fileLabel, &roots, "objects");
  }
  if (!r.ok) {
    lastError_ = r.error;
    return r;
  }
  ReplaceActive(std::move(scene));
  Trace::Emit("scene", {{"name", name}});
  // Done after the swap, so code run by the activation finds the new scene, with its objects, as
  // the active one.
  for (GameObject* root : roots) ActivateNew(root);
  return {};
}

void SceneManager::ReplaceActive(std::unique_ptr<Scene> scene) {
  Engine& engine = Engine::Get();
  // The old scene's objects get their disable and destroy hooks before the new scene wakes up.
  for (GameObject* root : active_->GetRootObjects()) engine.DestroyNow(root);
  active_ = std::move(scene);
}

// Only recorded, so the caller's own scene is not torn down in mid-call. A later request before
// the next ProcessPendingLoads replaces this one.
void SceneManager::LoadScene(const std::string& name) { pendingLoad_ = name; }

void SceneManager::LoadScene(int index) {
  if (auto n = SceneNameAt(index)) {
    pendingLoad_ = *n;
  } else {
    Log::Error("LoadScene: no scene at index " + std::to_string(index));
  }
}

namespace {
// Reads a whole file in slices, telling how far it got (0..1) after each.
LoadResult ReadFileWithProgress(const std::filesystem::path& file, std::string* out,
                                const std::function<void(float)>& progress) {
  // Opened at the end so that tellg() gives the size; if it gives -1, the steps that need a size
  // are skipped.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return LoadResult::Fail(file.string() + ": cannot be opened");
  const std::streamoff size = in.tellg();
  in.seekg(0);
  out->clear();
  if (size > 0) out->reserve(static_cast<std::size_t>(size));
  constexpr std::size_t kSlice = 64 * 1024;
  char buffer[kSlice];
  // The last read is usually short and ends the loop, but its bytes are appended first. A 150 KiB
  // file comes in as 64, 64 and 22 KiB, reporting about 0.43, 0.85 and 1.
  while (in) {
    in.read(buffer, kSlice);
    out->append(buffer, static_cast<std::size_t>(in.gcount()));
    if (size > 0) progress(std::min(1.0f, static_cast<float>(out->size()) / static_cast<float>(size)));
  }
  progress(1.0f);
  return {};
}
}  // namespace

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName_ = name;
  op->file_ = assetsDir_ / "scenes" / (name + ".json");
  // A plain pointer is enough: asyncLoads_ keeps the operation alive until its worker has been
  // joined.
  SceneLoadOperation* raw = op.get();
  // Reading and parsing happen off the main thread; building the scene cannot (hooks run there).
  op->worker_ = std::thread([raw] {
    raw->progress_ = 0.0f;
    std::string text;
    // Reading fills 0 to 0.4 of the progress and parsing ends at 0.6; templates take it to 0.9 and
    // the build to 1.
    LoadResult r = ReadFileWithProgress(raw->file_, &text, [raw](float part) { raw->progress_ = 0.4f * part; });
    if (r.ok) {
      Json doc;
      r = SceneLoader::ParseJson(text, raw->file_, &doc);
      if (r.ok) raw->document_ = std::move(doc);
    }
    if (!r.ok) raw->error_ = r.error;
    raw->progress_ = 0.6f;
    // Set last, and after a failure too: it tells ProcessPendingLoads that the worker has finished
    // writing error_ or document_, and without it the operation would stay queued.
    raw->parsed_ = true;
  });
  asyncLoads_.push_back(op);
  return op;
}

namespace {
// Every template path a scene document names (objects made from templates and template fields of
// components), in document order, once each.
void ListTemplates(const Json& node, std::vector<std::string>& out, int depth = 0) {
  // Deeper documents are refused by the build with their place; listing just stops early.
  if (depth > 256) return;
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      if (key == "template" && value.is_string()) {
        const std::string path = value.get<std::string>();
        if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
      } else if (value.is_structured()) {
        ListTemplates(value, out, depth + 1);
      }
    }
  } else if (node.is_array()) {
    for (const Json& child : node) ListTemplates(child, out, depth + 1);
  }
}
}  // namespace

void SceneManager::ProcessPendingLoads() {
  if (pendingLoad_) {
    std::string name = *pendingLoad_;
    // Cleared before the load, as hooks run by it may ask for another scene; that request then
    // waits for the next call.
    pendingLoad_.reset();
    LoadResult r = LoadSceneNow(name);
    if (!r.ok) Log::Error(r.error);
  }
  for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
    SceneLoadOperation& op = **it;
    // Waiting here makes a load take the same number of calls however fast the disk is.
    if (!op.parsed_ && deterministicLoads_ && op.worker_.joinable()) op.worker_.join();
    if (!op.parsed_) {
      ++it;
      continue;
    }
    if (op.worker_.joinable()) op.worker_.join();
    if (op.error_.empty() && !op.templatesListed_) {
      ListTemplates(op.document_, op.templates_);
      op.templatesListed_ = true;
    }
    // A few templates a frame, so the loading screen keeps moving while a big scene comes in; a
    // template that fails is reported by the build below, with its place in the scene.
    constexpr std::size_t kTemplatesPerFrame = 4;
    for (std::size_t n = 0; op.error_.empty() && n < kTemplatesPerFrame && op.templatesLoaded_ < op.templates_.size();
         ++n)
      GetTemplate(op.templates_[op.templatesLoaded_++]);
    if (op.error_.empty() && op.templatesLoaded_ < op.templates_.size()) {
      // With 10 templates the first call loads 4 and shows 0.72, the second shows 0.84, and the
      // third loads the last 2 and moves on to 0.9.
      op.progress_ = 0.6f + 0.3f * static_cast<float>(op.templatesLoaded_) / static_cast<float>(op.templates_.size());
      ++it;
      continue;
    }
    op.progress_ = 0.9f;
    // Failed loads wait here as well, so their error is logged only once activation is allowed.
    if (!op.allowSceneActivation) {
      ++it;
      continue;
    }
    if (op.error_.empty()) {
      LoadResult r = BuildScene(op.sceneName_, op.document_, op.file_.string());
      if (!r.ok) op.error_ = r.error;
      op.document_ = Json();
    }
    if (!op.error_.empty()) {
      Log::Error(op.error_);
      lastError_ = op.error_;  // the run reports it like a failed start-up load
    }
    op.progress_ = 1.0f;
    op.done_ = true;
    it = asyncLoads_.erase(it);
  }
}

GameObject* SceneManager::GetTemplate(const std::string& path, std::string* error) {
  if (auto it = templateIndex_.find(path); it != templateIndex_.end()) return it->second;
  // Holds the templates being loaded on this thread across nested calls: if A includes B and B
  // includes A, the second request for A finds it here and fails instead of recursing without end.
  static thread_local std::set<std::string> loading;
  auto fail = [&](const std::string& msg) -> GameObject* {
    if (error) *error = msg;
    return nullptr;
  };
  if (path.empty() || path.find("..") != std::string::npos || path.front() == '/')
    return fail("template path \"" + path + "\" is not inside templates/");
  if (loading.count(path)) return fail("template \"" + path + "\" contains itself");
  // Each level of templates including templates is a level of this function on the stack.
  if (loading.size() >= static_cast<std::size_t>(SceneLoader::kMaxTemplateNesting))
    return fail("template \"" + path + "\": templates include templates more than " +
                std::to_string(SceneLoader::kMaxTemplateNesting) + " deep");
  std::filesystem::path file = assetsDir_ / "templates" / (path + ".json");
  Json doc;
  LoadResult r = SceneLoader::ReadJson(file, &doc);
  if (!r.ok) return fail("template \"" + path + "\": " + r.error);
  loading.insert(path);
  std::vector<GameObject*> roots;
  r = SceneLoader::Load(*templates_, Json::array({doc}), file.string(), &roots);
  // Removed before the result is checked, or a failed template would be reported as containing
  // itself on the next try.
  loading.erase(path);
  if (!r.ok) return fail(r.error);
  templateIndex_[path] = roots.front();
  return roots.front();
}

GameObject* SceneManager::CreateTemplate(const std::string& path) {
  // "mobs/Slime" names the object "Slime"; without a slash, npos + 1 wraps to 0 and the whole path
  // is used.
  GameObject* go = templates_->CreateObject(path.substr(path.find_last_of('/') + 1));
  templateIndex_[path] = go;
  return go;
}

void SceneManager::DestroyAll() {
  Engine& engine = Engine::Get();
  for (Scene* scene : {active_.get(), persistent_.get(), templates_.get()}) {
    for (GameObject* root : scene->GetRootObjects()) engine.DestroyNow(root);
  }
  // The index holds plain pointers to the objects just destroyed.
  templateIndex_.clear();
  for (auto& op : asyncLoads_)
    if (op->worker_.joinable()) op->worker_.join();
  asyncLoads_.clear();
}

}  // namespace fw
