// Assets loaded by path from the assets folder (data/ by default): each asset kind registers a
// loader once (audio clips, textures, animator controllers...), then Resources::Load<T>("Sounds/hit")
// finds the file, loads it once and shares it. LoadAll<T>(folder) gives every asset of a folder.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace fw {

template <class T>
class Asset {
 public:
  Asset() = default;
  Asset(std::shared_ptr<T> p, std::string path) : ptr_(std::move(p)), path_(std::move(path)) {}
  T* get() const { return ptr_.get(); }
  T* operator->() const { return ptr_.get(); }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  const std::string& path() const { return path_; }
  const std::shared_ptr<T>& shared() const { return ptr_; }
  bool operator==(const Asset& o) const { return ptr_ == o.ptr_; }

 private:
  std::shared_ptr<T> ptr_;
  std::string path_;
};

class Resources {
 public:
  // A loader turns a file into an asset; `extensions` are tried in order after the bare path
  // (".wav", ".json"...). It returns nullptr and sets *error on failure.
  using LoaderFn = std::function<std::shared_ptr<void>(const std::filesystem::path& file, std::string* error)>;

  template <class T>
  static void RegisterLoader(std::vector<std::string> extensions,
                             std::function<std::shared_ptr<T>(const std::filesystem::path&, std::string*)> loader) {
    RegisterLoaderErased(typeid(T), std::move(extensions),
                         [loader = std::move(loader)](const std::filesystem::path& f, std::string* e) {
                           return std::static_pointer_cast<void>(loader(f, e));
                         });
  }

  template <class T>
  static Asset<T> Load(const std::string& path, std::string* error = nullptr) {
    auto p = LoadErased(typeid(T), path, error);
    return p ? Asset<T>(std::static_pointer_cast<T>(p), path) : Asset<T>();
  }

  // Every asset of the kind in a folder (sorted by file name), keyed by its path.
  template <class T>
  static std::vector<Asset<T>> LoadAll(const std::string& folder) {
    std::vector<Asset<T>> out;
    for (const std::string& path : ListFolder(typeid(T), folder)) {
      if (auto a = Load<T>(path)) out.push_back(a);
    }
    return out;
  }

  // Adds an asset made in code under a path, as if it had been loaded from a file.
  template <class T>
  static void Put(const std::string& path, std::shared_ptr<T> asset) {
    PutErased(typeid(T), path, std::static_pointer_cast<void>(asset));
  }

  static void SetRoot(const std::filesystem::path& assetsRoot);
  static const std::filesystem::path& Root();
  // Drops cached assets (not loaders); the engine does it when it is torn down.
  static void ClearCache();

 private:
  static void RegisterLoaderErased(std::type_index type, std::vector<std::string> extensions, LoaderFn loader);
  static std::shared_ptr<void> LoadErased(std::type_index type, const std::string& path, std::string* error);
  static std::vector<std::string> ListFolder(std::type_index type, const std::string& folder);
  static void PutErased(std::type_index type, const std::string& path, std::shared_ptr<void> asset);
};

}  // namespace fw
