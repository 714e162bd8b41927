/*
 * Finds asset files under a root folder, loads them through the loader registered for their type
 * and caches the result by type and path. The state is shared by the whole process. A load looks
 * in the cache, then picks the loader and checks the path; it lets go of the lock while it
 * searches the disk and runs the loader, and takes it again to store the asset.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace fw {
namespace {

struct LoaderEntry {
  std::vector<std::string> extensions;
  Resources::LoaderFn load;
};

struct ResourceState {
  std::mutex mutex;
  std::filesystem::path root = std::filesystem::path(FW_SOURCE_DIR) / "data";
  std::map<std::type_index, LoaderEntry> loaders;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
};

ResourceState& State() {
  static ResourceState state;
  return state;
}

bool SafeRelative(const std::string& path) {
  // Asset paths come from data files: keep them inside the assets folder.
  std::filesystem::path p(path);
  if (p.is_absolute()) return false;
  for (const auto& part : p) {
    // Whole path parts are compared: "a/../b" is refused though it stays inside, while "a..b"
    // passes.
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

void Resources::SetRoot(const std::filesystem::path& assetsRoot) {
  std::lock_guard lock(State().mutex);
  State().root = assetsRoot;
  // Cached paths are relative to the old root; assets put in code go too.
  State().cache.clear();
}

const std::filesystem::path& Resources::Root() { return State().root; }

void Resources::ClearCache() {
  std::lock_guard lock(State().mutex);
  State().cache.clear();
}

void Resources::RegisterLoaderErased(std::type_index type, std::vector<std::string> extensions, LoaderFn loader) {
  std::lock_guard lock(State().mutex);
  State().loaders[type] = LoaderEntry{std::move(extensions), std::move(loader)};
}

void Resources::PutErased(std::type_index type, const std::string& path, std::shared_ptr<void> asset) {
  std::lock_guard lock(State().mutex);
  State().cache[{type, path}] = std::move(asset);
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, const std::string& path, std::string* error) {
  ResourceState& s = State();
  std::unique_lock lock(s.mutex);
  // The cache comes first, so an asset put in code needs no loader.
  if (auto it = s.cache.find({type, path}); it != s.cache.end()) return it->second;
  auto loaderIt = s.loaders.find(type);
  if (loaderIt == s.loaders.end()) {
    if (error) *error = "no loader for the asset kind of \"" + path + "\"";
    return nullptr;
  }
  if (!SafeRelative(path)) {
    if (error) *error = "asset path \"" + path + "\" leaves the assets folder";
    return nullptr;
  }
  LoaderEntry loader = loaderIt->second;
  std::filesystem::path base = s.root / path;
  // Released because a loader may itself load assets, and std::mutex cannot be locked twice by one
  // thread.
  lock.unlock();

  std::filesystem::path found;
  std::error_code ec;
  if (std::filesystem::is_regular_file(base, ec)) found = base;
  for (const auto& ext : loader.extensions) {
    if (!found.empty()) break;
    std::filesystem::path candidate = base;
    // Appends instead of replacing: "hit.v2" becomes "hit.v2.wav".
    candidate += ext;
    if (std::filesystem::is_regular_file(candidate, ec)) found = candidate;
  }
  if (found.empty()) {
    if (error) *error = "asset \"" + path + "\" not found under " + s.root.string();
    return nullptr;
  }
  std::string loadError;
  auto asset = loader.load(found, &loadError);
  // Failures are not cached, so the next call tries again.
  if (!asset) {
    // Some loaders already start their message with the file; it is named once.
    const std::string file = found.string();
    if (error) *error = loadError.rfind(file + ":", 0) == 0 ? loadError : file + ": " + loadError;
    return nullptr;
  }
  lock.lock();
  s.cache[{type, path}] = asset;
  return asset;
}

std::vector<std::string> Resources::ListFolder(std::type_index type, const std::string& folder) {
  ResourceState& s = State();
  std::vector<std::string> out;
  std::vector<std::string> exts;
  std::filesystem::path dir;
  {
    std::lock_guard lock(s.mutex);
    auto it = s.loaders.find(type);
    if (it == s.loaders.end() || !SafeRelative(folder)) return out;
    exts = it->second.extensions;
    dir = s.root / folder;
    // Assets put in code under this folder count too.
    for (const auto& [key, value] : s.cache) {
      // This matches at any depth below the folder, while the disk scan below stays on one level.
      if (key.first == type && key.second.rfind(folder + "/", 0) == 0) out.push_back(key.second);
    }
  }
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) {
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      if (!entry.is_regular_file()) continue;
      std::string ext = entry.path().extension().string();
      if (!exts.empty() && std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
      // The extension is dropped so that the path can be given to LoadErased, which tries the
      // registered ones again.
      std::string rel = folder + "/" + entry.path().stem().string();
      out.push_back(rel);
    }
  }
  std::sort(out.begin(), out.end());
  // unique drops only neighbours, hence the sort; "hit.wav" and "hit.ogg" both list as "hit", as
  // does an asset cached under that path.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace fw
